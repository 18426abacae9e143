// TFormmain on Windows: the program's one window, plain Win32. Its
// behaviour (the command line's job, one job at a time, the close that
// waits, the settings) is FormmainLogic's, as the Qt window's is; this class
// makes the controls from the form's description (form/), forwards its
// messages to the logic and gives it the controls (FormmainFace).
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "formlogic/formmain_face.h"
#include "formlogic/formmain_logic.h"
#include "win32window/file_name_edit.h"
#include "win32window/form_storage.h"
#include "win32window/window_host.h"

namespace q470::win32 {

class TFormmain : private FormmainFace {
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
  AppCore& App() { return logic_.App(); }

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
  HWND BtArchiv = nullptr;
  TFormStorage FormStorage1;

  void BtHolenClick() { logic_.BtHolenClick(); }
  void BtSendenClick() { logic_.BtSendenClick(); }
  void BtArchivClick() { logic_.BtArchivClick(); }
  void BtExitClick() { logic_.BtExitClick(); }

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
  void LayoutFrame();
  void Close() override;

  // FormmainFace
  std::string FileName(FileEdit edit) const override;
  void SetFileName(FileEdit edit, const std::string& name) override;
  int ItemIndex() const override;
  void SetItemIndex(int index) override;
  void SetVersionText(const std::string& text) override;
  void EnableInputs(bool enabled) override;
  void Repaint() override { UpdateWindow(handle_); }
  void PostRunCommandLine() override;
  void ShowFormarchiv(const FormarchivSetup& setup) override;
  ScreenPoint Position() const override;
  bool Minimized() const override { return IsIconic(handle_) != FALSE; }
  void MoveTo(ScreenPoint framePosition) override;
  bool IsOnScreen(ScreenPoint point) const override;
  void Terminate(int exitStatus) override;

  WindowHost host_;
  FormmainLogic logic_;
  HWND handle_ = nullptr;
  HWND focusedBeforeJob_ = nullptr;
  // Where the frame last stood while not minimised, in screen coordinates:
  // what a close while minimised stores. (GetWindowPlacement's
  // rcNormalPosition is in workspace coordinates on Windows, which differ by
  // a taskbar at the top or left, and in screen coordinates under Wine.)
  RECT normalFrame_{};
  std::map<std::string_view, HWND> controls_;
  std::map<std::string_view, HFONT> fonts_;  // by control name; "" the window's
  int exitStatus_ = 0;
};

}  // namespace q470::win32
