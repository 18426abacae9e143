// The exit status of an unattended run (command-line mode of the window and
// the CLI). The first failure a job reports decides it.
#pragma once

namespace q470 {

enum class ExitStatus : int {
  Ok = 0,
  NoAnswer = 1,       // "Keine Antwort vom KT470"
  LinkFailed = 2,     // adapter or port not found, port refused its settings
  FileError = 3,      // customer file missing/unreadable/not ZIV, "Schreibfehler"
  DeviceRefused = 4,  // any refusal: a customer, the deletion, the counts of a fetch
  NoJob = 64,         // no job switch, only "/S2", unknown option
};

}  // namespace q470
