#include "window/formmain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QTimer>

#include "device/port_lookup.h"
#include "send/send_job.h"
#include "app/command_line.h"
#include "app/handbook.h"
#include "app/user_folders.h"
#include "app/version.h"
#include "form/formmain_form.h"
#include "window/file_name_edit.h"
#include "window/radio_group.h"

namespace q470 {

namespace {

// The core takes file names as the bytes the file system uses.
std::string FileNameBytes(const TFilenameEdit* edit) {
  return QFile::encodeName(edit->FileName()).toStdString();
}
QString FileNameText(const std::string& bytes) {
  return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

// A stored position is used only while its title bar is on some screen.
bool IsOnScreen(QPoint framePosition) {
  return QGuiApplication::screenAt(framePosition + QPoint(40, 10)) != nullptr;
}

// Keeps everything that starts a job or changes its input disabled for its
// lifetime, however it ends, and gives the focus back afterwards.
class InputsDisabled {
 public:
  explicit InputsDisabled(std::initializer_list<QWidget*> inputs) : inputs_(inputs) {
    focused_ = QApplication::focusWidget();
    for (QWidget* input : inputs_) input->setEnabled(false);
  }
  ~InputsDisabled() {
    for (QWidget* input : inputs_) input->setEnabled(true);
    if (focused_ != nullptr && focused_->isEnabled()) focused_->setFocus();
  }
  InputsDisabled(const InputsDisabled&) = delete;
  InputsDisabled& operator=(const InputsDisabled&) = delete;

 private:
  std::vector<QWidget*> inputs_;
  QPointer<QWidget> focused_;
};

}  // namespace

TFormmain::TFormmain(std::vector<std::string> parameters, QWidget* parent)
    : QWidget(parent),
      parameters_(std::move(parameters)),
      host_(this),
      app_(host_, DefaultPortFinder(""), ProgramFolderOfExecutable()) {
  CreateControls();
  host_.StatusLabel = LabelStatus;
  FormCreate();
}

TFormmain::~TFormmain() = default;

void TFormmain::FormCreate() {
  app_.CommandLineJob = Job::None;
  StartDelay = 0;
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setTimerType(Qt::PreciseTimer);
  Timer1->setInterval(100);
  connect(Timer1, &QTimer::timeout, this, &TFormmain::Timer1Timer);
  connect(BtHolen, &QPushButton::clicked, this, &TFormmain::BtHolenClick);
  connect(BtSenden, &QPushButton::clicked, this, &TFormmain::BtSendenClick);
  connect(BtExit, &QPushButton::clicked, this, &TFormmain::BtExitClick);
  connect(new QShortcut(Qt::Key_F1, this), &QShortcut::activated, [] { OpenHandbook(); });
  Timer1->start();
}

void TFormmain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Only the first showing; restoring from the taskbar must not evaluate
  // the command line a second time.
  if (shown_) return;
  shown_ = true;
  RestoreSettings();
  FormShow();
  BtExit->setFocus();
}

void TFormmain::FormShow() {
  if (!parameters_.empty()) StartDelay = 1;
  Labelversion->setText(QStringLiteral("Version ") + QString::fromLatin1(kVersionText));
  Labelversion->adjustSize();
}

void TFormmain::Timer1Timer() {
  if (StartDelay > 0) {
    --StartDelay;
    // Not inside this handler: Qt delivers no further tick of Timer1 while
    // its handler runs, and the job's waits count those ticks.
    if (StartDelay == 0) QTimer::singleShot(0, this, &TFormmain::RunCommandLine);
  }
  app_.OnTick();
}

void TFormmain::RunCommandLine() {
  const CommandLine commandLine = ParseCommandLine(parameters_);
  unattended_ = commandLine.CommandLineJob != Job::None;
  if (unattended_) {
    EditFileZum->clear();
    EditFileVon->clear();
    FormStorage1.Active = false;
  }
  // Drawn before the job starts.
  QCoreApplication::processEvents();
  if (commandLine.CommandLineJob == Job::Fetch)
    EditFileVon->SetFileName(FileNameText(commandLine.FileName));
  if (commandLine.CommandLineJob == Job::Send)
    EditFileZum->SetFileName(FileNameText(commandLine.FileName));
  if (commandLine.Type) RG1->SetItemIndex(ItemOfFileType(*commandLine.Type));
  RunJob([&] {
    const FileType type = RunCommandLineJob(app_, commandLine, FileTypeOfItem(RG1->ItemIndex()));
    RG1->SetItemIndex(ItemOfFileType(type));
  });
  CommandLineDone = true;
  if (unattended_) emit Terminated(static_cast<int>(UnattendedExitStatus(commandLine, app_)));
}

template <typename Job>
void TFormmain::RunJob(Job job) {
  {
    // A file dialog or another file type in the middle of a job would
    // change what the job works on; BtExit stays, its close waits.
    InputsDisabled disabled{BtHolen, BtSenden, EditFileZum, EditFileVon, RG1};
    job();
  }
  // Unattended, the program ends right after the job with the job's status;
  // a close of its own would race that with a status of 0.
  if (closePending_ && !unattended_) {
    closePending_ = false;
    close();
  }
}

void TFormmain::BtHolenClick() {
  if (app_.JobRunning()) return;
  RunJob([&] { app_.RunFetch(FileNameBytes(EditFileVon), FileTypeOfItem(RG1->ItemIndex())); });
}

void TFormmain::BtSendenClick() {
  if (app_.JobRunning()) return;
  if (!host_.Confirm(kSendConfirmation)) return;
  RunJob([&] { app_.RunSend(FileNameBytes(EditFileZum), FileTypeOfItem(RG1->ItemIndex())); });
}

void TFormmain::BtExitClick() { close(); }

void TFormmain::keyPressEvent(QKeyEvent* event) {
  // Enter presses the focused button, as on Windows and in GTK programs.
  auto* button = qobject_cast<QPushButton*>(focusWidget());
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && button != nullptr && button->isEnabled()) {
    button->animateClick();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TFormmain::closeEvent(QCloseEvent* event) {
  // A job owns the port until it ends; the window closes right after.
  if (app_.JobRunning()) {
    closePending_ = true;
    event->ignore();
    return;
  }
  SaveSettings();
  event->accept();
}

void TFormmain::RestoreSettings() {
  const FormSettings stored = FormStorage1.Restore();
  EditFileVon->SetFileName(stored.EditFileVonFileName);
  EditFileZum->SetFileName(stored.EditFileZumFileName);
  app_.ArchiveEnabled = stored.Archive;
  // A window closed while minimised comes back normal, not hidden away.
  const QPoint designed(form::Formmain().left, form::Formmain().top);
  move(stored.Position && IsOnScreen(*stored.Position) ? *stored.Position : designed);
}

void TFormmain::SaveSettings() {
  FormSettings settings;
  settings.EditFileVonFileName = EditFileVon->FileName();
  settings.EditFileZumFileName = EditFileZum->FileName();
  settings.Position = pos();
  settings.Minimized = isMinimized();
  FormStorage1.Save(settings);
}

}  // namespace q470
