// The sentences that say why the port would not open.
#include "device/open_failure.h"

#include "device/com_names.h"

namespace q470 {

std::string OpenFailureReason(OpenFailure failure, const std::string& device, PortSource source,
                              const std::optional<PortHolder>& holder) {
  const std::string port = "Die Schnittstelle " + WithoutDeviceNamespace(device);
  switch (failure) {
    case OpenFailure::NoPermission:
      return "Keine Berechtigung für die Schnittstelle " + WithoutDeviceNamespace(device) + ". " +
             PermissionFix();
    case OpenFailure::Busy:
      if (!holder) return port + " ist von einem anderen Programm belegt.";
      return port + " ist von einem anderen Programm belegt: " + holder->Program + " (Prozess " +
             std::to_string(holder->ProcessId) + ").";
    case OpenFailure::NotThere:
      switch (source) {
        case PortSource::Option: return port + " gibt es nicht (angegeben mit --port).";
        case PortSource::Variable:
          return port + " gibt es nicht (angegeben in der Umgebungsvariablen KT470_PORT).";
        case PortSource::Lookup:
          return "Der USB-Adapter ist nicht angeschlossen (" + WithoutDeviceNamespace(device) +
                 " gibt es nicht).";
      }
      break;
    case OpenFailure::None:
    case OpenFailure::Other: break;
  }
  return {};
}

std::string NoPortReason(const PortLookup& lookup) {
  if (lookup.AdapterWithoutTty) return MissingDriverReason();
  return "Das KT470 ist nicht angeschlossen. Bitte den USB-Adapter des KT470 am Computer "
         "einstecken.";
}

}  // namespace q470
