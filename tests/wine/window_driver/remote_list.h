// A list view of another program, read and changed through memory of that
// program: a list view's messages carry pointers, which Windows (and Wine)
// do not carry across processes, so the structures are written into the
// program with WriteProcessMemory and read back from it.
#pragma once

#include <windows.h>

#include <string>

namespace q470::driver {

class RemoteList {
 public:
  explicit RemoteList(HWND list);
  ~RemoteList();
  RemoteList(const RemoteList&) = delete;
  RemoteList& operator=(const RemoteList&) = delete;

  bool Usable() const { return memory_ != nullptr; }
  int Rows() const;
  int Columns() const;
  std::wstring Heading(int column) const;
  int ColumnWidth(int column) const;
  std::wstring Cell(int row, int column) const;
  int ChosenRow() const;
  // Asks the list to choose the row, as a click would; the program may refuse.
  void Choose(int row) const;

 private:
  // `bytes` written to the program's memory, the message sent with its
  // address, what is there afterwards read back into `bytes`.
  LRESULT Exchange(UINT message, WPARAM wParam, void* bytes, std::size_t size) const;

  HWND list_;
  HANDLE process_ = nullptr;
  void* memory_ = nullptr;
};

}  // namespace q470::driver
