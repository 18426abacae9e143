// TFormmain: the program's one window. It starts the two jobs from its
// buttons or, unattended, from the command line, shows their progress in
// `LabelStatus`, and keeps the two transfer file names between runs.
// The jobs themselves live in the core (AppCore); this class is their face.
#pragma once

#include <string>
#include <vector>

#include <QWidget>

#include "app/app_core.h"
#include "window/form_storage.h"
#include "window/window_host.h"

class QFrame;
class QLabel;
class QPushButton;
class QTimer;

namespace q470 {

class TFilenameEdit;
class TRadioGroup;

class TFormmain : public QWidget {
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

  int StartDelay = 0;  // timer ticks until the command line is evaluated
  bool CommandLineDone = false;

  AppCore& App() { return app_; }

  void BtHolenClick();
  void BtSendenClick();
  void BtExitClick();

 signals:
  // Command-line mode is over: the program is to end with this status.
  void Terminated(int exitStatus);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void CreateControls();
  void SetTabOrder();
  void FormCreate();
  void FormShow();
  void Timer1Timer();
  void RunCommandLine();
  void RestoreSettings();
  void SaveSettings();
  // Runs a job with the inputs disabled; a close asked for meanwhile
  // is carried out when the job has ended.
  template <typename Job>
  void RunJob(Job job);

  std::vector<std::string> parameters_;
  WindowHost host_;
  AppCore app_;
  bool shown_ = false;
  bool closePending_ = false;
  bool unattended_ = false;  // a command-line job was given
};

}  // namespace q470
