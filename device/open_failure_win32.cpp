// Who holds a port, how to get permission for one, and what to do when no
// driver gave the adapter a port, on Windows. Windows does not tell an
// ordinary program which process holds a COM port.

#include "device/open_failure.h"

namespace q470 {

std::optional<PortHolder> FindPortHolder(const std::string&) { return std::nullopt; }

std::string PermissionFix() { return "Abhilfe: einen Administrator den Zugriff freigeben lassen."; }

// The registry keeps a device's key after it is unplugged, so the sentence
// says what Windows knows, not that the adapter is plugged in now.
std::string MissingDriverReason() {
  return "Windows kennt das KT470, aber kein Treiber gibt ihm eine COM-Schnittstelle. Abhilfe: "
         "den Treiber des USB-Adapters installieren, dann den Adapter aus- und wieder einstecken.";
}

}  // namespace q470
