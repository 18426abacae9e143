// TFormarchiv on Windows: the archive's dialog, plain Win32, opened by
// "Archiv…". Its behaviour is FormarchivLogic's, as the Qt dialog's is;
// this class makes the controls from the form's description
// (form/formarchiv_form.h), forwards their messages to the logic and gives
// it the controls (FormarchivFace).
#pragma once

#include <windows.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formlogic/formarchiv_face.h"
#include "formlogic/formarchiv_logic.h"
#include "win32window/window_host.h"

namespace q470::win32 {

class TFormarchiv : private FormarchivFace {
 public:
  TFormarchiv(AppCore& app, WindowHost& host, const FormarchivSetup& setup);
  ~TFormarchiv();
  TFormarchiv(const TFormarchiv&) = delete;
  TFormarchiv& operator=(const TFormarchiv&) = delete;

  // Shows the dialog over `owner` and returns when it has been closed. The
  // boxes of what it does meanwhile are its own.
  void Show(HWND owner);

  HWND Label1 = nullptr;
  HWND ListAbrufe = nullptr;
  HWND LabelHinweis = nullptr;
  HWND RGTyp = nullptr;  // the group's frame and caption
  std::vector<HWND> RGTypItems;
  HWND BtErstellen = nullptr;
  HWND BtOrdner = nullptr;
  HWND BtSchliessen = nullptr;

 private:
  static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void HandleCommand(int id, int code);
  // A notification of ListAbrufe; true with `result` when it is answered.
  bool HandleListNotify(const NMHDR& header, LPARAM lParam, LRESULT& result);
  void CreateControls();
  void LayoutControls(UINT dpi);

  // FormarchivFace
  void SetRows(const std::vector<ArchiveListRow>& rows) override;
  int ChosenRow() const override;
  void ChooseRow(int row) override;
  void ShowNote(const std::string& text) override;
  int ItemIndex() const override;
  void SetItemIndex(int index) override;
  void EnableCreate(bool enabled) override;
  void EnableOpenFolder(bool enabled) override;
  std::optional<std::string> AskTransferFile(const std::string& suggested) override;
  void Close() override;

  FormarchivLogic logic_;
  WindowHost& host_;
  HWND handle_ = nullptr;
  HWND boxOwnerBefore_ = nullptr;
  std::map<std::string_view, HWND> controls_;
  HFONT font_ = nullptr;
};

}  // namespace q470::win32
