// TFormmain: the program's one window in Qt. Its behaviour (the command
// line's job, one job at a time, the close that waits, the settings) is
// FormmainLogic's; this class draws the form, forwards its events there,
// and gives the logic its controls (FormmainFace).
#pragma once

#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "formlogic/formmain_face.h"
#include "formlogic/formmain_logic.h"
#include "window/form_storage.h"
#include "window/window_host.h"

class QFrame;
class QLabel;
class QPushButton;
class QTimer;

namespace q470 {

class TFilenameEdit;
class TRadioGroup;

class TFormmain : public QWidget, private FormmainFace {
  Q_OBJECT

 public:
  // `parameters`: the command line without the program name.
  explicit TFormmain(std::vector<std::string> parameters, QWidget* parent = nullptr);
  ~TFormmain() override;

  QLabel* Label1;
  QLabel* Labelversion;
  QLabel* Label2;
  QLabel* Label4;
  TFilenameEdit* EditFileZum;
  QLabel* Label5;
  TFilenameEdit* EditFileVon;
  TRadioGroup* RG1;
  QLabel* Label6;
  QFrame* Panel1;
  QLabel* LabelStatus;
  QPushButton* BtSenden;
  QPushButton* BtHolen;
  QPushButton* BtExit;
  QTimer* Timer1;
  TFormStorage FormStorage1;

  FormmainLogic& Logic() { return logic_; }
  AppCore& App() { return logic_.App(); }

  void BtHolenClick() { logic_.BtHolenClick(); }
  void BtSendenClick() { logic_.BtSendenClick(); }
  void BtExitClick() { logic_.BtExitClick(); }

 signals:
  // Command-line mode is over: the program is to end with this status.
  void Terminated(int exitStatus);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // formmain_controls.cpp
  void CreateControls();
  void SetTabOrder();

  // FormmainFace
  std::string FileName(FileEdit edit) const override;
  void SetFileName(FileEdit edit, const std::string& name) override;
  int ItemIndex() const override;
  void SetItemIndex(int index) override;
  void SetVersionText(const std::string& text) override;
  void EnableInputs(bool enabled) override;
  void Repaint() override;
  void PostRunCommandLine() override;
  ScreenPoint Position() const override;
  bool Minimized() const override;
  void MoveTo(ScreenPoint framePosition) override;
  bool IsOnScreen(ScreenPoint point) const override;
  void Close() override { close(); }
  void Terminate(int exitStatus) override { emit Terminated(exitStatus); }

  TFilenameEdit* Edit(FileEdit edit) const;

  WindowHost host_;
  FormmainLogic logic_;
  bool shown_ = false;
  QPointer<QWidget> focusedBeforeJob_;
};

}  // namespace q470
