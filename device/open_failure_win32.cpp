// Who holds a port, and how to get permission for one, on Windows. Windows
// does not tell an ordinary program which process holds a COM port.

#include "device/open_failure.h"

namespace q470 {

std::optional<PortHolder> FindPortHolder(const std::string&) { return std::nullopt; }

std::string PermissionFix() { return "Abhilfe: einen Administrator den Zugriff freigeben lassen."; }

}  // namespace q470
