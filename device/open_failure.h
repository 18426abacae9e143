// What the user is told when there is no port or it would not open: the
// second line of the "KT470 USB Treiber nicht installiert !" and the "KT470
// nicht gefunden" box. The sentences are the same everywhere; who holds a
// port, how to get permission for one and what to do without a driver
// differ per platform (open_failure_linux.cpp, open_failure_win32.cpp).
#pragma once

#include <optional>
#include <string>

#include "device/port_lookup.h"
#include "device/serial.h"

namespace q470 {

// A process that has the port open.
struct PortHolder {
  int ProcessId = 0;
  std::string Program;
};

// Why `device` (as TSerial opened it) would not open, in one sentence;
// empty when there is nothing more to say than "KT470 nicht gefunden".
std::string OpenFailureReason(OpenFailure failure, const std::string& device, PortSource source,
                              const std::optional<PortHolder>& holder);

// The process that holds `device`, where the system lets us see it (on
// Linux the lowest process id among those whose open files include it).
std::optional<PortHolder> FindPortHolder(const std::string& device);
// The same under another /proc root, so tests can hand it a fake tree (Linux).
std::optional<PortHolder> FindPortHolderIn(const std::string& procRoot, const std::string& device);

// How the user gets permission to open a port, as one sentence.
std::string PermissionFix();

// Why the lookup found no port, in a sentence or two for the second line of
// the "KT470 USB Treiber nicht installiert !" box: the adapter is not
// plugged in, or it is there but no driver made a port of it.
std::string NoPortReason(const PortLookup& lookup);

// The adapter is known to the system but has no port: what that means and
// what helps, which differ per platform.
std::string MissingDriverReason();

}  // namespace q470
