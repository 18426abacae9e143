#include "formlogic/formmain_logic.h"

#include "app/command_line.h"
#include "app/version.h"
#include "form/formmain_form.h"
#include "send/send_job.h"

namespace q470 {

FormmainLogic::FormmainLogic(FormmainFace& face, Host& host, SettingsStore& storage,
                             std::vector<std::string> parameters, PortFinder findPort,
                             std::string programFolder)
    : face_(face),
      storage_(storage),
      parameters_(std::move(parameters)),
      app_(host, std::move(findPort), std::move(programFolder)) {}

void FormmainLogic::FormShow() {
  RestoreSettings();
  if (!parameters_.empty()) StartDelay = 1;
  face_.SetVersionText(std::string("Version ") + kVersionText);
}

void FormmainLogic::Timer1Timer() {
  if (StartDelay > 0) {
    --StartDelay;
    if (StartDelay == 0) face_.PostRunCommandLine();
  }
  app_.OnTick();
}

void FormmainLogic::RunCommandLine() {
  const CommandLine commandLine = ParseCommandLine(parameters_);
  unattended_ = commandLine.CommandLineJob != Job::None;
  if (unattended_) {
    face_.SetFileName(FileEdit::EditFileZum, "");
    face_.SetFileName(FileEdit::EditFileVon, "");
    storage_.Active = false;
  }
  face_.Repaint();  // drawn before the job starts
  if (commandLine.CommandLineJob == Job::Fetch)
    face_.SetFileName(FileEdit::EditFileVon, commandLine.FileName);
  if (commandLine.CommandLineJob == Job::Send)
    face_.SetFileName(FileEdit::EditFileZum, commandLine.FileName);
  if (commandLine.Type) face_.SetItemIndex(ItemOfFileType(*commandLine.Type));
  CommandLineRun run;
  RunJob([&] {
    run = RunCommandLineJob(app_, commandLine, FileTypeOfItem(face_.ItemIndex()));
    face_.SetItemIndex(ItemOfFileType(run.Type));
  });
  CommandLineDone = true;
  // The program ends right after the job, with the job's status.
  if (unattended_) face_.Terminate(static_cast<int>(run.Result.Status));
}

template <typename Job>
void FormmainLogic::RunJob(Job job) {
  // A file dialog or another file type in the middle of a job would change
  // what the job works on; BtExit stays, its close waits.
  face_.EnableInputs(false);
  job();
  face_.EnableInputs(true);
  // Unattended, the program ends right after the job with the job's status;
  // a close of its own would end it with 0.
  if (closePending_ && !unattended_) {
    closePending_ = false;
    face_.Close();
  }
}

void FormmainLogic::BtHolenClick() {
  if (app_.JobRunning()) return;
  RunJob([&] {
    app_.RunFetch(face_.FileName(FileEdit::EditFileVon), FileTypeOfItem(face_.ItemIndex()));
  });
}

void FormmainLogic::BtSendenClick() {
  if (app_.JobRunning()) return;
  if (!app_.host.Confirm(kSendConfirmation)) return;
  RunJob([&] {
    app_.RunSend(face_.FileName(FileEdit::EditFileZum), FileTypeOfItem(face_.ItemIndex()), false);
  });
}

bool FormmainLogic::FormCloseQuery() {
  // A job owns the port until it ends; the window closes right after. A
  // job still waiting for the device gives up at once.
  if (app_.JobRunning()) {
    closePending_ = true;
    app_.DeviceWait.Stop();
    return false;
  }
  SaveSettings();
  return true;
}

void FormmainLogic::RestoreSettings() {
  const FormSettings stored = storage_.Restore();
  app_.ArchiveEnabled = stored.Archive;
  face_.SetFileName(FileEdit::EditFileVon, stored.EditFileVonFileName);
  face_.SetFileName(FileEdit::EditFileZum, stored.EditFileZumFileName);
  // A window closed while minimised comes back normal, not hidden away.
  const ScreenPoint designed{form::Formmain().left, form::Formmain().top};
  face_.MoveTo(stored.Position && face_.IsOnScreen(*stored.Position) ? *stored.Position : designed);
}

void FormmainLogic::SaveSettings() {
  FormSettings settings;
  settings.EditFileVonFileName = face_.FileName(FileEdit::EditFileVon);
  settings.EditFileZumFileName = face_.FileName(FileEdit::EditFileZum);
  settings.Position = face_.Position();
  settings.Minimized = face_.Minimized();
  storage_.Save(settings);
}

}  // namespace q470
