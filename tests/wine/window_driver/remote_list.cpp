#include "window_driver/remote_list.h"

#include <commctrl.h>

#include <cstddef>

namespace q470::driver {

namespace {

constexpr std::size_t kTextLength = 256;
constexpr std::size_t kMemory = 4096;

// A structure and the text it points to, side by side in one block.
template <typename Item>
struct WithText {
  Item item;
  wchar_t text[kTextLength];
};

}  // namespace

RemoteList::RemoteList(HWND list) : list_(list) {
  DWORD processId = 0;
  GetWindowThreadProcessId(list, &processId);
  process_ =
      OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
  if (process_ != nullptr)
    memory_ = VirtualAllocEx(process_, nullptr, kMemory, MEM_COMMIT, PAGE_READWRITE);
}

RemoteList::~RemoteList() {
  if (memory_ != nullptr) VirtualFreeEx(process_, memory_, 0, MEM_RELEASE);
  if (process_ != nullptr) CloseHandle(process_);
}

LRESULT RemoteList::Exchange(UINT message, WPARAM wParam, void* bytes, std::size_t size) const {
  SIZE_T done = 0;
  if (memory_ == nullptr || !WriteProcessMemory(process_, memory_, bytes, size, &done)) return -1;
  const LRESULT result = SendMessageW(list_, message, wParam, reinterpret_cast<LPARAM>(memory_));
  ReadProcessMemory(process_, memory_, bytes, size, &done);
  return result;
}

int RemoteList::Rows() const {
  return static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0));
}

int RemoteList::Columns() const {
  const HWND header = reinterpret_cast<HWND>(SendMessageW(list_, LVM_GETHEADER, 0, 0));
  return header == nullptr ? 0 : static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
}

std::wstring RemoteList::Heading(int column) const {
  WithText<LVCOLUMNW> block{};
  block.item.mask = LVCF_TEXT;
  block.item.pszText =
      reinterpret_cast<wchar_t*>(static_cast<char*>(memory_) + offsetof(WithText<LVCOLUMNW>, text));
  block.item.cchTextMax = kTextLength;
  if (!Exchange(LVM_GETCOLUMNW, static_cast<WPARAM>(column), &block, sizeof block)) return L"?";
  block.text[kTextLength - 1] = L'\0';
  return block.text;
}

int RemoteList::ColumnWidth(int column) const {
  return static_cast<int>(SendMessageW(list_, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
}

std::wstring RemoteList::Cell(int row, int column) const {
  WithText<LVITEMW> block{};
  block.item.iSubItem = column;
  block.item.pszText =
      reinterpret_cast<wchar_t*>(static_cast<char*>(memory_) + offsetof(WithText<LVITEMW>, text));
  block.item.cchTextMax = kTextLength;
  const LRESULT length = Exchange(LVM_GETITEMTEXTW, static_cast<WPARAM>(row), &block, sizeof block);
  if (length < 0) return L"?";
  return std::wstring(block.text, static_cast<std::size_t>(length));
}

int RemoteList::ChosenRow() const {
  return static_cast<int>(
      SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), MAKELPARAM(LVNI_SELECTED, 0)));
}

void RemoteList::Choose(int row) const {
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  Exchange(LVM_SETITEMSTATE, static_cast<WPARAM>(row), &item, sizeof item);
}

}  // namespace q470::driver
