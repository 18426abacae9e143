#include "win32window/formmain.h"

#include "app/command_line.h"
#include "app/handbook.h"
#include "app/user_folders.h"
#include "app/version.h"
#include "base/wide_text.h"
#include "device/port_lookup.h"
#include "form/formmain_form.h"
#include "send/send_job.h"
#include "win32window/control_ids.h"
#include "win32window/dpi.h"

namespace q470::win32 {

namespace {

constexpr UINT_PTR kTimer1 = 1;
constexpr UINT kRunCommandLine = WM_APP + 1;
// A fixed frame: caption, system menu and minimise button, nothing to resize.
constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// A stored position is used only while its title bar is on some monitor.
bool IsOnScreen(POINT framePosition) {
  const POINT title{framePosition.x + 40, framePosition.y + 10};
  return MonitorFromPoint(title, MONITOR_DEFAULTTONULL) != nullptr;
}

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
    : parameters_(std::move(parameters)),
      host_([this](MSG& message) { Dispatch(message); }),
      app_(host_, DefaultPortFinder(""), ProgramFolderOfExecutable()) {}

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
  FormCreate();
  RestoreSettings();
  FormShow();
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
  app_.CommandLineJob = Job::None;
  StartDelay = 0;
  SetTimer(handle_, kTimer1, 100, nullptr);
}

void TFormmain::FormShow() {
  if (!parameters_.empty()) StartDelay = 1;
  SetWindowTextW(Labelversion, (L"Version " + WideText(kVersionText)).c_str());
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
      if (wParam == kTimer1) Timer1Timer();
      return 0;
    case kRunCommandLine: RunCommandLine(); return 0;
    case WM_SETCURSOR:
      // The hourglass over the whole window while a job talks to the device;
      // a box meanwhile disables the window and gets the arrow.
      if (host_.Busy() && IsWindowEnabled(handle_)) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        return TRUE;
      }
      break;
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(handle_, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      LayoutControls(HIWORD(wParam));
      return 0;
    }
    case WM_HELP: OpenHandbook(); return TRUE;  // F1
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
  if (id == BrowseButtonId("EditFileZum")) EditFileZum.Browse();
  if (id == BrowseButtonId("EditFileVon")) EditFileVon.Browse();
}

void TFormmain::Timer1Timer() {
  if (StartDelay > 0) {
    --StartDelay;
    // Not inside this handler: the job's waits count the ticks that come
    // meanwhile, and those would run this handler inside itself.
    if (StartDelay == 0) PostMessageW(handle_, kRunCommandLine, 0, 0);
  }
  app_.OnTick();
}

void TFormmain::RunCommandLine() {
  const CommandLine commandLine = ParseCommandLine(parameters_);
  unattended_ = commandLine.CommandLineJob != Job::None;
  if (unattended_) {
    EditFileZum.SetFileName(L"");
    EditFileVon.SetFileName(L"");
    FormStorage1.Active = false;
  }
  UpdateWindow(handle_);  // drawn before the job starts
  if (commandLine.CommandLineJob == Job::Fetch)
    EditFileVon.SetFileName(WideText(commandLine.FileName));
  if (commandLine.CommandLineJob == Job::Send)
    EditFileZum.SetFileName(WideText(commandLine.FileName));
  if (commandLine.Type) SetItemIndex(ItemOfFileType(*commandLine.Type));
  RunJob([&] {
    const FileType type = RunCommandLineJob(app_, commandLine, FileTypeOfItem(ItemIndex()));
    SetItemIndex(ItemOfFileType(type));
  });
  if (unattended_) {
    // The program ends right after the job, with the job's status.
    exitStatus_ = static_cast<int>(UnattendedExitStatus(commandLine, app_));
    DestroyWindow(handle_);
  }
}

void TFormmain::EnableInputs(bool enabled) {
  EnableWindow(BtHolen, enabled);
  EnableWindow(BtSenden, enabled);
  EditFileZum.Enable(enabled);
  EditFileVon.Enable(enabled);
  EnableWindow(RG1, enabled);
  for (HWND item : RG1Items) EnableWindow(item, enabled);
}

template <typename Job>
void TFormmain::RunJob(Job job) {
  // A file dialog or another file type in the middle of a job would change
  // what the job works on; BtExit stays, its close waits. A disabled control
  // cannot keep the focus: it waits on BtExit and comes back afterwards.
  const HWND focused = GetFocus();
  EnableInputs(false);
  if (focused != nullptr && !IsWindowEnabled(focused)) SetFocus(BtExit);
  job();
  if (handle_ == nullptr) return;
  EnableInputs(true);
  if (focused != nullptr && IsWindow(focused) && IsWindowEnabled(focused)) SetFocus(focused);
  // Unattended, the program ends right after the job with the job's status;
  // a close of its own would end it with 0.
  if (closePending_ && !unattended_) {
    closePending_ = false;
    Close();
  }
}

void TFormmain::BtHolenClick() {
  if (app_.JobRunning()) return;
  RunJob([&] { app_.RunFetch(Utf8Text(EditFileVon.FileName()), FileTypeOfItem(ItemIndex())); });
}

void TFormmain::BtSendenClick() {
  if (app_.JobRunning()) return;
  if (!host_.Confirm(kSendConfirmation)) return;
  RunJob([&] { app_.RunSend(Utf8Text(EditFileZum.FileName()), FileTypeOfItem(ItemIndex())); });
}

void TFormmain::BtExitClick() { Close(); }

// A job owns the port until it ends; the window closes right after.
void TFormmain::Close() {
  if (app_.JobRunning()) {
    closePending_ = true;
    return;
  }
  SaveSettings();
  DestroyWindow(handle_);
}

int TFormmain::ItemIndex() const {
  for (std::size_t i = 0; i < RG1Items.size(); ++i) {
    if (SendMessageW(RG1Items[i], BM_GETCHECK, 0, 0) == BST_CHECKED) return static_cast<int>(i);
  }
  return -1;
}

void TFormmain::SetItemIndex(int index) {
  for (std::size_t i = 0; i < RG1Items.size(); ++i) {
    SendMessageW(RG1Items[i], BM_SETCHECK,
                 static_cast<int>(i) == index ? BST_CHECKED : BST_UNCHECKED, 0);
  }
}

void TFormmain::RestoreSettings() {
  const FormSettings stored = FormStorage1.Restore();
  app_.ArchiveEnabled = stored.Archive;
  EditFileVon.SetFileName(stored.EditFileVonFileName);
  EditFileZum.SetFileName(stored.EditFileZumFileName);
  const form::Form& form = form::Formmain();
  const POINT designed{form.left, form.top};
  const POINT position =
      stored.Position && IsOnScreen(*stored.Position) ? *stored.Position : designed;
  SetWindowPos(handle_, nullptr, position.x, position.y, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TFormmain::SaveSettings() {
  FormSettings settings;
  settings.EditFileVonFileName = EditFileVon.FileName();
  settings.EditFileZumFileName = EditFileZum.FileName();
  // Where the window stands when it is not minimised.
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  RECT frame{};
  if (IsIconic(handle_) && GetWindowPlacement(handle_, &placement)) {
    frame = placement.rcNormalPosition;
  } else {
    GetWindowRect(handle_, &frame);
  }
  settings.Position = POINT{frame.left, frame.top};
  settings.Minimized = IsIconic(handle_) != FALSE;
  FormStorage1.Save(settings);
}

}  // namespace q470::win32
