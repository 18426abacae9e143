// A file-name field with a browse button at its right end, which opens the system's open dialog
// (also with Alt+Down or F4, as a combo box opens its list).
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace q470::win32 {

class TFilenameEdit {
 public:
  TFilenameEdit() = default;
  TFilenameEdit(const TFilenameEdit&) = delete;
  TFilenameEdit& operator=(const TFilenameEdit&) = delete;

  // Makes the field and its button as children of `parent`, which passes
  // the button's clicks on to Browse.
  void Create(HWND parent, int id, int browseId);
  // Place and size of field and button together, in the parent's client pixels.
  void Place(const RECT& place, HFONT font);

  std::wstring FileName() const;
  void SetFileName(const std::wstring& name);
  void Enable(bool enabled);
  void Browse();

  HWND Edit() const { return edit_; }
  HWND Button() const { return button_; }

  std::wstring DialogTitle;
  std::wstring DefaultExt;
  std::wstring Filter;  // Windows style: "Description|patterns|..."

 private:
  static LRESULT CALLBACK EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam,
                                   UINT_PTR id, DWORD_PTR self);

  HWND edit_ = nullptr;
  HWND button_ = nullptr;
};

// The system's file dialog over `owner`: for a file to open (which need
// not exist yet: the fetch writes it), or to save under (asking before it
// replaces one). Title, Windows-style filter and default extension as a
// form gives them; it starts in the folder of `start` with its name
// chosen. The name chosen, or nothing when cancelled.
enum class FileDialog { Open, Save };
std::optional<std::wstring> AskFileName(HWND owner, const std::wstring& title,
                                        const std::wstring& windowsFilter,
                                        const std::wstring& defaultExt, const std::wstring& start,
                                        FileDialog kind);

// "A|B|C|D" as the open dialog takes it: "A\0B\0C\0D\0\0".
std::wstring DialogFilter(const std::wstring& windowsFilter);

}  // namespace q470::win32
