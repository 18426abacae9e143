/*
 * A file-name field made of an edit control with a browse button beside it, plus the open and save
 * dialog helper it uses. Create makes both controls at zero size and subclasses the edit so that
 * Alt+Down and F4 open the dialog; Place then gives them their size and font. Browse passes the
 * current text to AskFileName, which starts the common file dialog in that folder and writes the
 * chosen path back into the field. DialogFilter turns a '|'-separated filter into the
 * null-separated form the dialog reads.
 */
#include "win32window/file_name_edit.h"

#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>

#include <vector>

namespace q470::win32 {

namespace {

// Together with EditProc, this identifies the subclass for RemoveWindowSubclass.
constexpr UINT_PTR kSubclassId = 1;
// The longest extended-length path in wide characters; nMaxFile counts characters, not bytes.
constexpr DWORD kLongestPath = 32768;

// "C:\daten\" and "mess.dat" of "C:\daten\mess.dat".
std::wstring FolderPart(const std::wstring& path) {
  // Both separators count; a bare "mess.dat" has an empty folder part.
  const std::size_t cut = path.find_last_of(L"\\/");
  return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut + 1);
}
std::wstring NamePart(const std::wstring& path) {
  const std::size_t cut = path.find_last_of(L"\\/");
  return cut == std::wstring::npos ? path : path.substr(cut + 1);
}

// Only spaces and tabs are trimmed; all-blank text gives an empty string.
std::wstring Trimmed(const std::wstring& text) {
  const std::size_t first = text.find_first_not_of(L" \t");
  if (first == std::wstring::npos) return std::wstring();
  const std::size_t last = text.find_last_not_of(L" \t");
  return text.substr(first, last - first + 1);
}

bool IsFolder(const std::wstring& path) {
  // A path that does not exist gives INVALID_FILE_ATTRIBUTES, hence false.
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

// "Daten|*.dat|Alle|*.*" becomes "Daten\0*.dat\0Alle\0*.*\0\0"; the dialog reads pairs until an
// empty string.
std::wstring DialogFilter(const std::wstring& windowsFilter) {
  std::wstring filter = windowsFilter;
  for (wchar_t& c : filter) {
    if (c == L'|') c = L'\0';
  }
  filter.push_back(L'\0');
  filter.push_back(L'\0');
  return filter;
}

void TFilenameEdit::Create(HWND parent, int id, int browseId) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  edit_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                          WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL | ES_LEFT,
                          0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                          instance, nullptr);
  // Beside the field, not inside it: edit and button controls both paint
  // through their parent's clipping, so one inside the other gets covered.
  button_ = CreateWindowExW(0, L"BUTTON", L"...", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 0, 0,
                            parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(browseId)),
                            instance, nullptr);
  // `this` is the subclass data, so the object must outlive the edit, which uses it until
  // WM_NCDESTROY.
  SetWindowSubclass(edit_, EditProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

// The button is a square as high as the field, at the right end of its place.
void TFilenameEdit::Place(const RECT& place, HFONT font) {
  const int height = place.bottom - place.top;
  // A place 200 wide and 21 high gives an edit 179 wide and a 21 by 21 button at the right.
  MoveWindow(edit_, place.left, place.top, place.right - place.left - height, height, TRUE);
  MoveWindow(button_, place.right - height, place.top, height, height, TRUE);
  SendMessageW(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  SendMessageW(button_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

std::wstring TFilenameEdit::FileName() const {
  const int length = GetWindowTextLengthW(edit_);
  // The +1 leaves room for the terminator GetWindowTextW writes; the string is then cut to the
  // count actually copied.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(edit_, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return text;
}

void TFilenameEdit::SetFileName(const std::wstring& name) { SetWindowTextW(edit_, name.c_str()); }

void TFilenameEdit::Enable(bool enabled) {
  EnableWindow(edit_, enabled);
  EnableWindow(button_, enabled);
}

// The open dialog starts in the folder of the current name, with that name
// chosen; a name that does not exist yet is fine (the fetch writes it).
void TFilenameEdit::Browse() {
  // Browse does nothing while the field is disabled, whether called by a key or by the button.
  if (!IsWindowEnabled(edit_)) return;
  // GA_ROOT makes the dialog modal to the top-level window, not to the edit.
  const std::optional<std::wstring> chosen = AskFileName(
      GetAncestor(edit_, GA_ROOT), DialogTitle, Filter, DefaultExt, FileName(), FileDialog::Open);
  // On cancel the field keeps its text.
  if (!chosen) return;
  SetFileName(*chosen);
  SetFocus(edit_);
}

std::optional<std::wstring> AskFileName(HWND owner, const std::wstring& title,
                                        const std::wstring& windowsFilter,
                                        const std::wstring& defaultExt, const std::wstring& start,
                                        FileDialog kind) {
  const std::wstring current = Trimmed(start);
  std::wstring folder;
  std::wstring chosen;
  // Only an existing folder prefills the dialog; "mess.dat" alone has an empty folder part and
  // prefills nothing.
  if (!current.empty() && IsFolder(FolderPart(current))) {
    folder = FolderPart(current);
    chosen = NamePart(current);
  }
  std::vector<wchar_t> name(kLongestPath, L'\0');
  // At most size - 1 characters are copied, so the buffer stays null-terminated and longer names
  // are cut.
  chosen.copy(name.data(), name.size() - 1);
  const std::wstring filter = DialogFilter(windowsFilter);

  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = name.data();
  dialog.nMaxFile = kLongestPath;
  // Null lets the dialog pick its own starting folder.
  dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  dialog.lpstrTitle = title.c_str();
  dialog.lpstrDefExt = defaultExt.c_str();
  // OFN_NOCHANGEDIR keeps the process's current directory. OFN_PATHMUSTEXIST refuses names in
  // missing folders, but without OFN_FILEMUSTEXIST the file itself need not exist.
  dialog.Flags =
      OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_ENABLESIZING;
  if (kind == FileDialog::Save) {
    // The usual question before a file is replaced.
    dialog.Flags |= OFN_OVERWRITEPROMPT;
    // Cancel and dialog errors both give no name.
    if (!GetSaveFileNameW(&dialog)) return std::nullopt;
  } else if (!GetOpenFileNameW(&dialog)) {
    return std::nullopt;
  }
  return std::wstring(name.data());
}

LRESULT CALLBACK TFilenameEdit::EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR /*id*/, DWORD_PTR self) {
  auto* field = reinterpret_cast<TFilenameEdit*>(self);
  switch (message) {
    case WM_SYSKEYDOWN:
      // Alt+Down comes as WM_SYSKEYDOWN because Alt is held; returning 0 consumes it.
      if (wParam == VK_DOWN) {
        field->Browse();
        return 0;
      }
      break;
    case WM_KEYDOWN:
      // GetKeyState is negative while a key is down, so only F4 on its own opens the dialog; with
      // Ctrl or Alt, F4 keeps its default handling.
      if (wParam == VK_F4 && GetKeyState(VK_MENU) >= 0 && GetKeyState(VK_CONTROL) >= 0) {
        field->Browse();
        return 0;
      }
      break;
    // The subclass is removed as the edit is destroyed, and the message still goes on to
    // DefSubclassProc.
    case WM_NCDESTROY: RemoveWindowSubclass(edit, EditProc, kSubclassId); break;
  }
  return DefSubclassProc(edit, message, wParam, lParam);
}

}  // namespace q470::win32
