#include "formlogic/formmain_logic.h"

#include <limits>
#include <optional>

#include "app/archive.h"
#include "app/command_line.h"
#include "app/version.h"
#include "form/formmain_form.h"
#include "formlogic/formarchiv_logic.h"

namespace q470 {

namespace {

// The part of the title bar that must lie on a screen for a stored place to
// be used: 40 pixels in, 10 down from the frame's corner. None where that
// lies beyond any coordinate (a stored Formmain_Left of 2147483647).
std::optional<ScreenPoint> TitleBarPoint(ScreenPoint frame) {
  const long long x = static_cast<long long>(frame.x) + 40;
  const long long y = static_cast<long long>(frame.y) + 10;
  constexpr long long kLargest = std::numeric_limits<int>::max();
  if (x > kLargest || y > kLargest) return std::nullopt;
  return ScreenPoint{static_cast<int>(x), static_cast<int>(y)};
}

// What the window asks before a send started by the button: three lines
// separated by a carriage return, the second ending in a blank.
constexpr char kSendConfirmation[] =
    "Kundennummern zum KT470 senden ?\r"
    "ACHTUNG : KUNDENNUMMERN UND MESSDATEN im Gerät \r"
    "werden vorher gelöscht !";

}  // namespace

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

void FormmainLogic::BtArchivClick() {
  if (app_.JobRunning()) return;
  FormarchivSetup setup;
  setup.Folder = ArchiveFolderPath();
  setup.Type = FileTypeOfItem(face_.ItemIndex());
  setup.FileName = face_.FileName(FileEdit::EditFileVon);
  setup.ArchiveEnabled = app_.ArchiveEnabled;
  setup.SettingsPlace = storage_.Place();
  face_.ShowFormarchiv(setup);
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
  // A window closed while minimised comes back normal, not hidden away: the
  // stored ShowState is not asked, and the face gave the place the window
  // had before it was minimised.
  const ScreenPoint designed{form::Formmain().left, form::Formmain().top};
  const std::optional<ScreenPoint> title =
      stored.Position ? TitleBarPoint(*stored.Position) : std::nullopt;
  face_.MoveTo(title && face_.IsOnScreen(*title) ? *stored.Position : designed);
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
