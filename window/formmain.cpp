/*
 * Ties TFormmain's widgets to FormmainLogic. The constructor builds the controls, gives host_ the
 * status label, starts a 100 ms timer whose ticks go to the logic, and wires the buttons and F1.
 * Show, close and key events are forwarded or handled here. The FormmainFace methods translate
 * between the logic's byte strings and indexes and the Qt widgets.
 */
#include "window/formmain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QTimer>

#include "app/handbook.h"
#include "app/user_folders.h"
#include "device/port_lookup.h"
#include "window/file_name_edit.h"
#include "window/radio_group.h"

namespace q470 {

// Members are built in declaration order, so FormStorage1 and host_ exist before logic_ takes
// references to them; the controls do not exist yet at this point.
TFormmain::TFormmain(std::vector<std::string> parameters, QWidget* parent)
    : QWidget(parent),
      host_(this),
      logic_(*this, host_, FormStorage1, std::move(parameters), DefaultPortFinder(""),
             ProgramFolderOfExecutable()) {
  CreateControls();
  // This must come after CreateControls, which is what sets LabelStatus.
  host_.StatusLabel = LabelStatus;
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setTimerType(Qt::PreciseTimer);
  // The timer ticks ten times a second, and the job's waits count these ticks.
  Timer1->setInterval(100);
  connect(Timer1, &QTimer::timeout, this, [this] { logic_.Timer1Timer(); });
  connect(BtHolen, &QPushButton::clicked, this, &TFormmain::BtHolenClick);
  connect(BtSenden, &QPushButton::clicked, this, &TFormmain::BtSendenClick);
  connect(BtExit, &QPushButton::clicked, this, &TFormmain::BtExitClick);
  connect(new QShortcut(Qt::Key_F1, this), &QShortcut::activated, [] { OpenHandbook(); });
  Timer1->start();
}

TFormmain::~TFormmain() = default;

void TFormmain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Only the first showing; restoring from the taskbar must not evaluate
  // the command line a second time.
  if (shown_) return;
  shown_ = true;
  logic_.FormShow();
  BtExit->setFocus();
}

void TFormmain::keyPressEvent(QKeyEvent* event) {
  // Enter presses the focused button, as on Windows and in GTK programs.
  auto* button = qobject_cast<QPushButton*>(focusWidget());
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Enter on a disabled button, or with no button focused, goes to QWidget's default handling;
  // animateClick shows the press and then emits clicked.
  if (enter && button != nullptr && button->isEnabled()) {
    button->animateClick();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TFormmain::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps the window open when the logic refuses the close.
  if (logic_.FormCloseQuery()) {
    event->accept();
  } else {
    event->ignore();
  }
}

TFilenameEdit* TFormmain::Edit(FileEdit edit) const {
  // Any value other than EditFileVon gives EditFileZum.
  return edit == FileEdit::EditFileVon ? EditFileVon : EditFileZum;
}

// The core takes file names as the bytes the file system uses.
std::string TFormmain::FileName(FileEdit edit) const {
  return QFile::encodeName(Edit(edit)->FileName()).toStdString();
}

void TFormmain::SetFileName(FileEdit edit, const std::string& name) {
  Edit(edit)->SetFileName(
      QFile::decodeName(QByteArray(name.data(), static_cast<qsizetype>(name.size()))));
}

int TFormmain::ItemIndex() const { return RG1->ItemIndex(); }

void TFormmain::SetItemIndex(int index) { RG1->SetItemIndex(index); }

void TFormmain::SetVersionText(const std::string& text) {
  Labelversion->setText(QString::fromUtf8(text));
  Labelversion->adjustSize();
}

void TFormmain::EnableInputs(bool enabled) {
  // The focus is remembered only when the inputs are disabled. QPointer turns null if that widget
  // is deleted, and the widget gets the focus back only if it is enabled again. For example,
  // BtHolen focused before a job is focused again after it.
  if (!enabled) focusedBeforeJob_ = QApplication::focusWidget();
  for (QWidget* input : {static_cast<QWidget*>(BtHolen), static_cast<QWidget*>(BtSenden),
                         static_cast<QWidget*>(EditFileZum), static_cast<QWidget*>(EditFileVon),
                         static_cast<QWidget*>(RG1)}) {
    input->setEnabled(enabled);
  }
  if (enabled && focusedBeforeJob_ != nullptr && focusedBeforeJob_->isEnabled()) {
    focusedBeforeJob_->setFocus();
  }
}

// Handles all pending events, paints and input alike, so the window stays drawn while the caller
// keeps the thread busy.
void TFormmain::Repaint() { QCoreApplication::processEvents(); }

void TFormmain::PostRunCommandLine() {
  // Not inside Timer1's handler: Qt delivers no further tick of Timer1
  // while its handler runs, and the job's waits count those ticks.
  QTimer::singleShot(0, this, [this] { logic_.RunCommandLine(); });
}

// pos() and move() both use the frame's top-left corner, so a Position that was saved comes back
// unchanged through MoveTo.
ScreenPoint TFormmain::Position() const { return {pos().x(), pos().y()}; }

bool TFormmain::Minimized() const { return isMinimized(); }

void TFormmain::MoveTo(ScreenPoint framePosition) { move(framePosition.x, framePosition.y); }

bool TFormmain::IsOnScreen(ScreenPoint point) const {
  // screenAt gives nullptr for a point that lies on no screen.
  return QGuiApplication::screenAt(QPoint(point.x, point.y)) != nullptr;
}

}  // namespace q470
