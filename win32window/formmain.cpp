#include "win32window/formmain.h"

#include "app/handbook.h"
#include "app/user_folders.h"
#include "base/wide_text.h"
#include "device/device_watch.h"
#include "device/port_lookup.h"
#include "form/formmain_form.h"
#include "win32window/control_ids.h"
#include "win32window/dpi.h"
#include "win32window/form_controls.h"
#include "win32window/formarchiv.h"

namespace q470::win32 {

namespace {

constexpr UINT_PTR kTimer1 = 1;
constexpr UINT kRunCommandLine = WM_APP + 1;
// A fixed frame: caption, system menu and minimise button, nothing to resize.
constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

bool IsPushButton(HWND window) {
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  const auto style = GetWindowLongPtrW(window, GWL_STYLE) & BS_TYPEMASK;
  return lstrcmpiW(className, L"BUTTON") == 0 &&
         (style == BS_PUSHBUTTON || style == BS_DEFPUSHBUTTON);
}

void RegisterFormClass(HINSTANCE instance, WNDPROC windowProc) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = windowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  windowClass.hIconSm = static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                 GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kFormClass;
  RegisterClassExW(&windowClass);
}

}  // namespace

TFormmain::TFormmain(std::vector<std::string> parameters)
    : host_([this](MSG& message) { Dispatch(message); }),
      logic_(*this, host_, FormStorage1, std::move(parameters), DefaultPortFinder(""),
             ProgramFolderOfExecutable()) {}

TFormmain::~TFormmain() {
  if (handle_ != nullptr) DestroyWindow(handle_);
  for (auto& [name, font] : fonts_) DeleteObject(font);
}

bool TFormmain::Show(int showCommand) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  RegisterFormClass(instance, WindowProc);
  const form::Form& form = form::Formmain();
  handle_ = CreateWindowExW(0, kFormClass, WideText(form.caption).c_str(), kFormStyle, form.left,
                            form.top, 0, 0, nullptr, nullptr, instance, this);
  if (handle_ == nullptr) return false;
  GetWindowRect(handle_, &normalFrame_);
  FormCreate();
  logic_.FormShow();
  LayoutFrame();
  // A window closed while minimised comes back normal, not hidden away.
  ShowWindow(handle_, showCommand == SW_MINIMIZE || showCommand == SW_SHOWMINIMIZED ||
                              showCommand == SW_SHOWMINNOACTIVE
                          ? showCommand
                          : SW_SHOWNORMAL);
  UpdateWindow(handle_);
  SetFocus(BtExit);
  return true;
}

void TFormmain::FormCreate() {
  host_.Form = handle_;
  CreateControls();
  host_.StatusLabel = LabelStatus;
  SetTimer(handle_, kTimer1, 100, nullptr);
}

// The controls and the frame at the monitor's DPI.
void TFormmain::LayoutFrame() {
  const UINT dpi = WindowDpi(handle_);
  LayoutControls(dpi);
  // The designed client area, whatever the frame's measures on this system.
  const form::Form& form = form::Formmain();
  const RECT frame =
      FrameForClient(RECT{0, 0, Scaled(form.clientWidth, dpi), Scaled(form.clientHeight, dpi)},
                     kFormStyle, 0, dpi);
  SetWindowPos(handle_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TFormmain::Dispatch(MSG& message) {
  // Enter presses the focused button, as in Windows' dialogs.
  if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN) {
    const HWND focused = GetFocus();
    if (focused != nullptr && GetParent(focused) == handle_ && IsPushButton(focused) &&
        IsWindowEnabled(focused)) {
      SendMessageW(focused, BM_CLICK, 0, 0);
      return;
    }
  }
  if (handle_ != nullptr && IsDialogMessageW(handle_, &message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

// The window's messages go to the TFormmain that created it.
LRESULT CALLBACK TFormmain::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<TFormmain*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->handle_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<TFormmain*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->handle_ = nullptr;
    return DefWindowProcW(window, message, wParam, lParam);
  }
  return self->HandleMessage(message, wParam, lParam);
}

LRESULT TFormmain::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: HandleCommand(LOWORD(wParam), HIWORD(wParam)); return 0;
    case WM_TIMER:
      if (wParam == kTimer1) logic_.Timer1Timer();
      return 0;
    case kRunCommandLine: logic_.RunCommandLine(); return 0;
    case WM_SETCURSOR:
      // The hourglass over the whole window while a job talks to the device;
      // a box meanwhile disables the window and gets the arrow.
      if (host_.Busy() && IsWindowEnabled(handle_)) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        return TRUE;
      }
      break;
    case WM_DPICHANGED: LayoutControls(TakeDpiChange(handle_, wParam, lParam)); return 0;
    case WM_WINDOWPOSCHANGED:
      // The default handling still sends WM_MOVE and WM_SIZE.
      if (!IsIconic(handle_)) GetWindowRect(handle_, &normalFrame_);
      break;
    case WM_HELP: OpenHandbook(); return TRUE;  // F1
    case WM_DEVICECHANGE:
      // A port came or went: a job waiting for the device looks again.
      NoteDeviceChange();
      break;
    case WM_CLOSE: Close(); return 0;
    case WM_DESTROY:
      KillTimer(handle_, kTimer1);
      PostQuitMessage(exitStatus_);
      return 0;
  }
  return DefWindowProcW(handle_, message, wParam, lParam);
}

void TFormmain::HandleCommand(int id, int code) {
  if (code != BN_CLICKED) return;
  if (id == ControlId("BtHolen")) BtHolenClick();
  if (id == ControlId("BtSenden")) BtSendenClick();
  if (id == ControlId("BtExit")) BtExitClick();
  if (id == ControlId("BtArchiv")) BtArchivClick();
  if (id == BrowseButtonId("EditFileZum")) EditFileZum.Browse();
  if (id == BrowseButtonId("EditFileVon")) EditFileVon.Browse();
}

// A job owns the port until it ends; the window closes right after.
void TFormmain::Close() {
  if (handle_ != nullptr && logic_.FormCloseQuery()) DestroyWindow(handle_);
}

void TFormmain::Terminate(int exitStatus) {
  exitStatus_ = exitStatus;
  if (handle_ != nullptr) DestroyWindow(handle_);
}

void TFormmain::PostRunCommandLine() {
  // Not inside the timer's handler: the job's waits count the ticks that
  // come meanwhile, and those would run that handler inside itself.
  PostMessageW(handle_, kRunCommandLine, 0, 0);
}

void TFormmain::ShowFormarchiv(const FormarchivSetup& setup) {
  TFormarchiv dialog(App(), host_, setup);
  dialog.Show(handle_);
}

std::string TFormmain::FileName(FileEdit edit) const {
  return Utf8Text((edit == FileEdit::EditFileVon ? EditFileVon : EditFileZum).FileName());
}

void TFormmain::SetFileName(FileEdit edit, const std::string& name) {
  (edit == FileEdit::EditFileVon ? EditFileVon : EditFileZum).SetFileName(WideText(name));
}

void TFormmain::SetVersionText(const std::string& text) {
  SetWindowTextW(Labelversion, WideText(text).c_str());
}

// A disabled control cannot keep the focus: it waits on BtExit and comes
// back afterwards.
void TFormmain::EnableInputs(bool enabled) {
  if (handle_ == nullptr) return;
  if (!enabled) focusedBeforeJob_ = GetFocus();
  for (const std::string_view name : form::Formmain().offDuringJob) {
    // A file field is its edit and its browse button, a radio group its
    // frame and its buttons.
    if (name == "EditFileZum" || name == "EditFileVon") {
      (name == "EditFileZum" ? EditFileZum : EditFileVon).Enable(enabled);
    } else {
      EnableWindow(GetDlgItem(handle_, ControlId(name)), enabled);
    }
    if (name == "RG1") {
      for (HWND item : RG1Items) EnableWindow(item, enabled);
    }
  }
  const HWND focused = focusedBeforeJob_;
  if (focused == nullptr) return;
  if (!enabled && !IsWindowEnabled(focused)) SetFocus(BtExit);
  if (enabled && IsWindow(focused) && IsWindowEnabled(focused)) SetFocus(focused);
}

int TFormmain::ItemIndex() const { return CheckedItem(RG1Items); }

void TFormmain::SetItemIndex(int index) { CheckItem(RG1Items, index); }

// Where the window stands when it is not minimised.
ScreenPoint TFormmain::Position() const {
  RECT frame = normalFrame_;
  if (!IsIconic(handle_)) GetWindowRect(handle_, &frame);
  return {frame.left, frame.top};
}

void TFormmain::MoveTo(ScreenPoint framePosition) {
  SetWindowPos(handle_, nullptr, framePosition.x, framePosition.y, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool TFormmain::IsOnScreen(ScreenPoint point) const {
  return MonitorFromPoint(POINT{point.x, point.y}, MONITOR_DEFAULTTONULL) != nullptr;
}

}  // namespace q470::win32
