// TFormmain's behaviour, whatever draws it: the command line's job after
// the start delay, one job at a time with the inputs disabled, a close that
// waits for the running job, the unattended end with the job's exit status,
// and the settings kept between runs. The toolkit's window calls these
// handlers from its events and gives its controls through FormmainFace.
#pragma once

#include <string>
#include <vector>

#include "app/app_core.h"
#include "formlogic/form_settings.h"
#include "formlogic/formmain_face.h"

namespace q470 {

class FormmainLogic {
 public:
  // `parameters`: the command line without the program name.
  FormmainLogic(FormmainFace& face, Host& host, SettingsStore& storage,
                std::vector<std::string> parameters, PortFinder findPort,
                std::string programFolder);

  AppCore& App() { return app_; }
  const AppCore& App() const { return app_; }

  int StartDelay = 0;  // Timer1 ticks until the command line is evaluated
  bool CommandLineDone = false;

  // The window's first showing: the stored settings, the version, and the
  // start delay when there is a command line.
  void FormShow();
  // Every 100 ms, from Timer1.
  void Timer1Timer();
  // Evaluates the command line; unattended, runs its job and terminates.
  void RunCommandLine();
  void BtHolenClick();
  void BtSendenClick();
  // The archive's dialog, with RG1's file type, EditFileVon's name and
  // whether the archive is on; not while a job runs.
  void BtArchivClick();
  void BtExitClick() { face_.Close(); }
  // Whether the window may close now; the settings have been saved then.
  // While a job runs the close is carried out when the job has ended.
  bool FormCloseQuery();

 private:
  template <typename Job>
  void RunJob(Job job);
  void RestoreSettings();
  void SaveSettings();

  FormmainFace& face_;
  SettingsStore& storage_;
  std::vector<std::string> parameters_;
  AppCore app_;
  bool closePending_ = false;
  bool unattended_ = false;  // a command-line job was given
};

}  // namespace q470
