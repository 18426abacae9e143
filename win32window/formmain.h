// TFormmain on Windows: the program's one window, plain Win32. It starts the
// two jobs from its buttons or, unattended, from the command line, shows
// their progress in `LabelStatus`, and keeps the two transfer file names
// between runs. The jobs themselves live in the core (AppCore); the controls
// come from the form's description (form/), as the Qt window's do.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_core.h"
#include "win32window/file_name_edit.h"
#include "win32window/form_storage.h"
#include "win32window/window_host.h"

namespace q470::win32 {

class TFormmain {
 public:
  // `parameters`: the command line without the program name, in UTF-8.
  explicit TFormmain(std::vector<std::string> parameters);
  ~TFormmain();
  TFormmain(const TFormmain&) = delete;
  TFormmain& operator=(const TFormmain&) = delete;

  // Creates the window and shows it as `showCommand` asks; false on failure.
  bool Show(int showCommand);
  // One message as the program's loops handle it: the form's keyboard
  // (Tab, arrows, Enter on a button), then the message's window.
  void Dispatch(MSG& message);

  HWND Handle() const { return handle_; }
  AppCore& App() { return app_; }

  HWND Label1 = nullptr;
  HWND Labelversion = nullptr;
  HWND Label2 = nullptr;
  HWND Label4 = nullptr;
  TFilenameEdit EditFileZum;
  HWND Label5 = nullptr;
  TFilenameEdit EditFileVon;
  HWND RG1 = nullptr;  // the group's frame and caption
  std::vector<HWND> RG1Items;
  HWND Label6 = nullptr;
  HWND Panel1 = nullptr;
  HWND LabelStatus = nullptr;
  HWND BtSenden = nullptr;
  HWND BtHolen = nullptr;
  HWND BtExit = nullptr;
  TFormStorage FormStorage1;

  int StartDelay = 0;  // timer ticks until the command line is evaluated

  void BtHolenClick();
  void BtSendenClick();
  void BtExitClick();

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void HandleCommand(int id, int code);

  // formmain_controls.cpp: making the controls, placing them at a DPI.
  void CreateControls();
  void LayoutControls(UINT dpi);
  void SetTabOrder();
  HFONT FontOf(std::string_view controlName) const;

  void FormCreate();
  void FormShow();
  void Timer1Timer();
  void RunCommandLine();
  void RestoreSettings();
  void SaveSettings();
  void Close();
  int ItemIndex() const;
  void SetItemIndex(int index);
  // Runs a job with the inputs disabled; a close asked for meanwhile is
  // carried out when the job has ended.
  template <typename Job>
  void RunJob(Job job);
  void EnableInputs(bool enabled);

  std::vector<std::string> parameters_;
  WindowHost host_;
  AppCore app_;
  HWND handle_ = nullptr;
  std::map<std::string_view, HWND> controls_;
  std::map<std::string_view, HFONT> fonts_;  // by control name; "" the window's
  bool closePending_ = false;
  bool unattended_ = false;  // a command-line job was given
  int exitStatus_ = 0;
};

}  // namespace q470::win32
