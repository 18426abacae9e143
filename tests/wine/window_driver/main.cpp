// window_driver.exe: drives a running quillon470.exe from outside, as a
// person would, for the Wine stage's window tests. One step per call:
//   layout                 the window against the form's description
//   fetch FILE ITEM        BtHolen into FILE with RG1 on ITEM; "Fertig" expected
//   send FILE ANSWER       BtSenden with FILE; "Bestätigung" answered "ja",
//                          "nein" or with Escape ("escape")
//   busy FILE              BtHolen against a silent device: the inputs while
//                          its box is up, and afterwards
//   answer CAPTION         the box of that caption: prints its text, presses OK
//   silent                 a job against a silent device: the processor time
//                          the program used while it waited, then "Informationen"
//   waiting                a command-line job waiting for the device (--wait):
//                          its status and the inputs
//   stopwait               BtExit while the job waits for the device: the box
//                          of a missing device (text printed, OK pressed), then
//                          the window gone
//   fields                 prints both file fields and where the frame stands
//   archive ROW ITEM FILE  "Archiv…": the dialog against its table, its rows;
//                          a damaged row refuses to be chosen; ROW chosen,
//                          RGTyp on ITEM, "Transferdatei erstellen" into FILE
//                          through the file dialog; "Fertig" expected
//   archive-note           "Archiv…": prints the note and the number of rows,
//                          then Escape closes the dialog
//   archive-folder         "Archiv…", then "Ordner öffnen"
//   close                  BtExit, and the window gone
//   closeby HOW            closed by the title bar's close box ("titlebar"),
//                          Alt+F4 ("altf4") or the taskbar ("taskbar"), and
//                          the window gone
//   closeinjob HOW [FILE]  BtHolen into FILE (none: the command line's job,
//                          already running) against a silent device, closed
//                          by HOW during the job: the window stays until the
//                          job's box is answered, and goes then
//   minimise               minimised as by its button
//   place                  prints where the window stands and whether it
//                          is minimised
//   version PROGRAM        prints the version resource of an .exe (no window needed)
// Prints what it saw; exit status 0 when all was as expected.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "form/formarchiv_form.h"
#include "win32window/control_ids.h"
#include "window_driver/layout_check.h"
#include "window_driver/remote_list.h"
#include "window_driver/running_window.h"

namespace q470::driver {
namespace {

constexpr int kMessageBoxTextId = 0xFFFF;  // the text of a box of Windows' own

bool Fails(const std::string& why) {
  std::printf("%s\n", why.c_str());
  return false;
}

// Every input of a job disabled, BtExit not.
bool InputsDisabled(const RunningWindow& window) {
  const bool disabled =
      !IsWindowEnabled(window.Control("BtHolen")) && !IsWindowEnabled(window.Control("BtSenden")) &&
      !IsWindowEnabled(window.Control("EditFileVon")) &&
      !IsWindowEnabled(window.Control("EditFileZum")) &&
      !IsWindowEnabled(window.BrowseButton("EditFileVon")) &&
      !IsWindowEnabled(window.BrowseButton("EditFileZum")) &&
      !IsWindowEnabled(window.RadioItem(0)) && !IsWindowEnabled(window.Control("BtArchiv"));
  if (!disabled) return Fails("an input was live while the job ran");
  if (!IsWindowEnabled(window.Control("BtExit")))
    return Fails("BtExit was disabled during the job");
  std::printf("inputs disabled during the job\n");
  return true;
}

bool InputsEnabled(const RunningWindow& window) {
  for (const char* name :
       {"BtHolen", "BtSenden", "EditFileVon", "EditFileZum", "BtExit", "BtArchiv"}) {
    if (!IsWindowEnabled(window.Control(name))) return Fails(std::string(name) + " stays disabled");
  }
  return IsWindowEnabled(window.RadioItem(0)) ? true : Fails("RG1 stays disabled");
}

// The job has ended (the click has returned): the status it ended on, and
// every input live again.
bool EndedOn(const RunningWindow& window, const std::string& status) {
  std::printf("LabelStatus: %s\n", window.Status().c_str());
  if (window.Status() != status) return Fails("expected " + status);
  return InputsEnabled(window);
}

bool Layout(const RunningWindow& window) {
  const std::vector<std::string> problems = CheckLayout(window);
  for (const std::string& problem : problems) std::printf("%s\n", problem.c_str());
  if (problems.empty()) std::printf("layout as designed\n");
  return problems.empty();
}

bool Fetch(const RunningWindow& window, const std::string& file, int item) {
  window.SetText("EditFileVon", WideText(file));
  window.ChooseItem(item);
  const bool clicked = window.ClickThrough("BtHolen", [] { return true; });
  return clicked && EndedOn(window, "Fertig");
}

HWND ButtonOf(HWND box, const std::wstring& text) {
  HWND child = nullptr;
  while ((child = FindWindowExW(box, child, L"Button", nullptr)) != nullptr) {
    if (TextOf(child) == text) return child;
  }
  return nullptr;
}

bool Send(const RunningWindow& window, const std::string& file, const std::string& answer) {
  const std::string before = window.Status();
  window.SetText("EditFileZum", WideText(file));
  const bool answered = window.ClickThrough("BtSenden", [&] {
    HWND box = nullptr;
    if (!WaitFor([&] { return (box = window.FindBox(L"Bestätigung")) != nullptr; })) {
      return Fails("no \"Bestätigung\"");
    }
    const HWND yes = ButtonOf(box, L"&Ja");
    const HWND no = ButtonOf(box, L"&Nein");
    if (yes == nullptr || no == nullptr) return Fails("\"Bestätigung\" lacks \"&Ja\" or \"&Nein\"");
    std::printf("Bestätigung: &Ja, &Nein\n");
    if (answer == "ja") {
      PostMessageW(yes, BM_CLICK, 0, 0);
    } else if (answer == "escape") {
      // To the focused "&Ja": the box's own loop turns Escape into its cancel.
      PostMessageW(yes, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    } else {
      PostMessageW(no, BM_CLICK, 0, 0);
    }
    return true;
  });
  return answered && EndedOn(window, answer == "ja" ? "Fertig" : before);
}

// A fetch from a silent device: its "Informationen" box comes up inside the
// job, so the inputs are checked while the job surely runs.
bool Busy(const RunningWindow& window, const std::string& file) {
  window.SetText("EditFileVon", WideText(file));
  const bool answered = window.ClickThrough("BtHolen", [&] {
    HWND box = nullptr;
    if (!WaitFor([&] { return (box = window.FindBox(L"Informationen")) != nullptr; }, 60s)) {
      return Fails("no \"Informationen\"");
    }
    const bool disabled = InputsDisabled(window);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    return disabled;
  });
  return answered && EndedOn(window, "Fehler");
}

bool Answer(const RunningWindow& window, const std::string& caption) {
  HWND box = nullptr;
  if (!WaitFor([&] { return (box = window.FindBox(WideText(caption))) != nullptr; }, 60s)) {
    return Fails("no box \"" + caption + "\"");
  }
  std::printf("%s: %s\n", caption.c_str(),
              Utf8Text(TextOf(GetDlgItem(box, kMessageBoxTextId))).c_str());
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  return WaitFor([&] { return !IsWindow(box); }, 10s) ? true : Fails("the box stays");
}

// The program's processor time so far, in milliseconds.
double ProcessorMilliseconds(HANDLE process) {
  FILETIME created{}, exited{}, kernel{}, user{};
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return -1;
  const auto ticks = [](FILETIME t) {
    return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  };
  return static_cast<double>(ticks(kernel) + ticks(user)) / 10000.0;
}

// From "Starten" (the port is open, the first request out) to the box that
// ends the wait: what waiting for a silent device costs.
bool SilentWait(const RunningWindow& window) {
  const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, window.ProcessId());
  if (process == nullptr) return Fails("cannot watch the program");
  if (!WaitFor([&] { return window.Status() == "Starten"; }, 60s)) {
    CloseHandle(process);
    return Fails("no \"Starten\": " + window.Status());
  }
  const double cpuBefore = ProcessorMilliseconds(process);
  const auto wallBefore = std::chrono::steady_clock::now();
  HWND box = nullptr;
  const bool shown =
      WaitFor([&] { return (box = window.FindBox(L"Informationen")) != nullptr; }, 60s);
  const double cpu = ProcessorMilliseconds(process) - cpuBefore;
  const double wall =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallBefore)
          .count();
  CloseHandle(process);
  if (!shown) return Fails("no \"Informationen\"");
  std::printf("waiting for the silent device: %.0f ms, processor %.0f ms (%.1f %%)\n", wall, cpu,
              100.0 * cpu / wall);
  return Answer(window, "Informationen");
}

// Every input disabled: a job runs.
bool JobRuns(const RunningWindow& window) {
  return WaitFor([&] { return !IsWindowEnabled(window.Control("BtHolen")); }, 60s)
             ? true
             : Fails("no job started");
}

// Presses and lets go the keys in order, on the keyboard of the foreground
// window.
void PressKeys(std::initializer_list<WORD> keys) {
  std::vector<INPUT> inputs;
  for (const WORD key : keys) {
    INPUT down{};
    down.type = INPUT_KEYBOARD;
    down.ki.wVk = key;
    inputs.push_back(down);
  }
  for (auto key = keys.end(); key != keys.begin();) {
    INPUT up{};
    up.type = INPUT_KEYBOARD;
    up.ki.wVk = *--key;
    up.ki.dwFlags = KEYEVENTF_KEYUP;
    inputs.push_back(up);
  }
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// A click of the left mouse button at a point of the screen.
void ClickAt(POINT point) {
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  INPUT inputs[3] = {};
  for (INPUT& input : inputs) {
    input.type = INPUT_MOUSE;
    input.mi.dx = MulDiv(point.x, 65535, width - 1);
    input.mi.dy = MulDiv(point.y, 65535, height - 1);
  }
  inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
  inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
  SendInput(3, inputs, sizeof(INPUT));
}

// A point of the title bar's close box on the screen, as the window itself
// says where that box is (WM_NCHITTEST), found from the caption's right end.
POINT CloseBox(HWND form) {
  RECT frame{};
  GetWindowRect(form, &frame);
  const int y = frame.top + GetSystemMetrics(SM_CYFIXEDFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
  for (int x = frame.right - 1; x > frame.right - 100; --x) {
    DWORD_PTR hit = HTNOWHERE;
    SendMessageTimeoutW(form, WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_NORMAL, 5000, &hit);
    if (hit == HTCLOSE) return {x - 4, y};
  }
  return {frame.right - GetSystemMetrics(SM_CXSIZE) / 2 - GetSystemMetrics(SM_CXFIXEDFRAME), y};
}

// Asks the window to close as a person does: its close box, Alt+F4 on it,
// or "Fenster schließen" on its taskbar button, which posts SC_CLOSE (with
// low bits set here: those four are the system's own, and a handler that
// compares the whole word would miss it).
bool CloseBy(const RunningWindow& window, const std::string& how) {
  if (how == "taskbar") {
    PostMessageW(window.Form(), WM_SYSCOMMAND, SC_CLOSE | 3, 0);
  } else if (how == "altf4") {
    SetForegroundWindow(window.Form());
    if (!WaitFor([&] { return GetForegroundWindow() == window.Form(); }, 10s)) {
      return Fails("the window did not come to the front");
    }
    PressKeys({VK_MENU, VK_F4});
  } else if (how == "titlebar") {
    ClickAt(CloseBox(window.Form()));
  } else {
    return Fails("closeby: titlebar, altf4 or taskbar");
  }
  std::printf("closed by %s\n", how.c_str());
  return true;
}

bool CloseByAndGone(const RunningWindow& window, const std::string& how) {
  if (!CloseBy(window, how)) return false;
  return WaitFor([&] { return !IsWindow(window.Form()); }, 30s) ? true
                                                                : Fails("the window stays open");
}

// Closed during a job against a silent device: the window waits for the job
// (its box comes while the window is still there) and goes right after it.
bool CloseInJob(const RunningWindow& window, const std::string& how, const std::string& file) {
  if (!file.empty()) {
    window.SetText("EditFileVon", WideText(file));
    window.Click("BtHolen");
  }
  if (!JobRuns(window) || !CloseBy(window, how)) return false;
  HWND box = nullptr;
  if (!WaitFor([&] { return (box = window.FindBox(L"Informationen")) != nullptr; }, 60s)) {
    return Fails(IsWindow(window.Form()) ? "no \"Informationen\""
                                         : "the window went before the job had ended");
  }
  if (!IsWindow(window.Form())) return Fails("the window went before the job had ended");
  std::printf("the window waits for the job\n");
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  if (!WaitFor([&] { return !IsWindow(window.Form()); }, 30s)) {
    return Fails("the window stays open after the job");
  }
  std::printf("closed after the job\n");
  return true;
}

bool Minimise(const RunningWindow& window) {
  PostMessageW(window.Form(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  return WaitFor([&] { return IsIconic(window.Form()) != FALSE; }, 10s)
             ? true
             : Fails("the window was not minimised");
}

bool Place(const RunningWindow& window) {
  RECT frame{};
  GetWindowRect(window.Form(), &frame);
  std::printf("place: %ld,%ld\n", static_cast<long>(frame.left), static_cast<long>(frame.top));
  std::printf("minimised: %s\n", IsIconic(window.Form()) ? "yes" : "no");
  return true;
}

int ArchiveId(std::string_view name) { return win32::ControlId(form::Formarchiv(), name); }

// "Archiv…", and `work` with the dialog while it is up; `work` closes it.
// The click returns when the dialog has been closed.
bool WithArchiveDialog(const RunningWindow& window, const std::function<bool(HWND)>& work) {
  return window.ClickThrough("BtArchiv", [&] {
    HWND dialog = nullptr;
    if (!WaitFor([&] { return (dialog = window.FindBox(L"Archiv")) != nullptr; })) {
      return Fails("\"Archiv…\" opened no dialog");
    }
    const bool worked = work(dialog);
    if (!WaitFor([&] { return !IsWindow(dialog); })) {
      PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
      return Fails("the dialog stays open");
    }
    return worked;
  });
}

void CloseArchiveDialog(HWND dialog) {
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(ArchiveId("BtSchliessen"), BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, ArchiveId("BtSchliessen"))));
}

// Each row as "row N: Zeitpunkt | Gerät | Messdaten | Kunden"; the rows
// that say "beschädigt" into `damaged`.
void PrintRows(const RemoteList& list, std::vector<int>& damaged) {
  for (int row = 0; row < list.Rows(); ++row) {
    std::string line = "row " + std::to_string(row) + ":";
    for (int column = 0; column < list.Columns(); ++column)
      line += (column == 0 ? " " : " | ") + Utf8Text(list.Cell(row, column));
    std::printf("%s\n", line.c_str());
    if (list.Cell(row, 1) == L"beschädigt") damaged.push_back(row);
  }
  std::printf("chosen: %d\n", list.ChosenRow());
}

// The file dialog's name field: the combo box of an Explorer-style dialog,
// else the plain edit.
HWND FileNameField(HWND files) {
  const HWND combo = GetDlgItem(files, 0x47C);                 // cmb13
  return combo != nullptr ? combo : GetDlgItem(files, 0x480);  // edt1
}

bool Archive(const RunningWindow& window, int row, int item, const std::string& file) {
  return WithArchiveDialog(window, [&](HWND dialog) {
    const std::vector<std::string> problems = CheckArchiveLayout(dialog);
    for (const std::string& problem : problems) std::printf("%s\n", problem.c_str());
    if (problems.empty()) std::printf("dialog laid out as designed\n");
    bool ok = problems.empty();

    const RemoteList list(GetDlgItem(dialog, ArchiveId("ListAbrufe")));
    std::vector<int> damaged;
    PrintRows(list, damaged);
    const int chosen = list.ChosenRow();
    for (const int bad : damaged) {
      list.Choose(bad);
      if (list.ChosenRow() == bad)
        ok = Fails("the damaged row " + std::to_string(bad) + " was chosen");
      if (list.ChosenRow() != chosen) ok = Fails("the choice moved off " + std::to_string(chosen));
      std::printf("row %d cannot be chosen\n", bad);
    }
    list.Choose(row);
    if (list.ChosenRow() != row) ok = Fails("row " + std::to_string(row) + " was not chosen");
    SendMessageW(GetDlgItem(dialog, win32::RadioItemId(item)), BM_CLICK, 0, 0);

    // The click returns once the file has been made; the file dialog comes
    // up inside it.
    const bool made = ClickThrough(dialog, ArchiveId("BtErstellen"), [&] {
      HWND files = nullptr;
      if (!WaitFor([&] {
            return (files = window.FindBox(L"Transferdatei für Messdaten")) != nullptr;
          })) {
        return Fails("no file dialog \"Transferdatei für Messdaten\"");
      }
      const std::wstring name = WideText(file);
      SendMessageW(FileNameField(files), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
      PostMessageW(files, WM_COMMAND, IDOK, 0);
      return WaitFor([&] { return !IsWindow(files); }) ? true : Fails("the file dialog stays");
    });
    std::printf("LabelStatus: %s\n", window.Status().c_str());
    if (window.Status() != "Fertig") ok = Fails("expected Fertig");
    CloseArchiveDialog(dialog);
    return ok && made;
  });
}

bool ArchiveNote(const RunningWindow& window) {
  return WithArchiveDialog(window, [&](HWND dialog) {
    std::wstring note = TextOf(GetDlgItem(dialog, ArchiveId("LabelHinweis")));
    for (std::size_t at; (at = note.find(L"\r\n")) != std::wstring::npos;)
      note.replace(at, 2, L"|");
    const RemoteList list(GetDlgItem(dialog, ArchiveId("ListAbrufe")));
    std::printf("LabelHinweis: %s\nrows: %d\n", Utf8Text(note).c_str(), list.Rows());
    std::printf("BtErstellen %s\n", IsWindowEnabled(GetDlgItem(dialog, ArchiveId("BtErstellen")))
                                        ? "enabled"
                                        : "disabled");
    // Escape, as a person closes a dialog: the dialog's own loop makes it IDCANCEL.
    PostMessageW(GetDlgItem(dialog, ArchiveId("ListAbrufe")), WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    return true;
  });
}

bool ArchiveFolder(const RunningWindow& window) {
  return WithArchiveDialog(window, [&](HWND dialog) {
    const bool clicked = ClickThrough(dialog, ArchiveId("BtOrdner"), [] { return true; });
    std::printf("BtOrdner clicked\n");
    CloseArchiveDialog(dialog);
    return clicked;
  });
}

constexpr char kWaitingForDevice[] = "Warte auf KT470 …";

bool Waiting(const RunningWindow& window) {
  if (!WaitFor([&] { return window.Status() == kWaitingForDevice; }, 60s)) {
    return Fails("not waiting for the device: " + window.Status());
  }
  std::printf("status: %s\n", window.Status().c_str());
  return InputsDisabled(window);
}

bool StopWait(const RunningWindow& window) {
  if (!Waiting(window)) return false;
  window.Click("BtExit");
  if (!Answer(window, "Fehler")) return false;
  return WaitFor([&] { return !IsWindow(window.Form()); }, 30s) ? true
                                                                : Fails("the window stays open");
}

bool Fields(const RunningWindow& window) {
  RECT frame{};
  GetWindowRect(window.Form(), &frame);
  std::printf("EditFileVon: %s\nEditFileZum: %s\nFormmain: %ld %ld\n",
              Utf8Text(TextOf(window.Control("EditFileVon"))).c_str(),
              Utf8Text(TextOf(window.Control("EditFileZum"))).c_str(), frame.left, frame.top);
  return true;
}

bool Close(const RunningWindow& window) {
  window.Click("BtExit");
  return WaitFor([&] { return !IsWindow(window.Form()); }, 30s) ? true
                                                                : Fails("the window stays open");
}

// One text of the version resource's German string table.
std::string VersionText(const std::vector<char>& info, const wchar_t* name) {
  void* value = nullptr;
  UINT length = 0;
  const std::wstring key = std::wstring(L"\\StringFileInfo\\040704B0\\") + name;
  if (!VerQueryValueW(info.data(), key.c_str(), &value, &length) || length == 0) return "-";
  return Utf8Text(std::wstring(static_cast<const wchar_t*>(value), length - 1));
}

bool Version(const std::string& program) {
  const std::wstring path = WideText(program);
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
  std::vector<char> info(size);
  if (size == 0 || !GetFileVersionInfoW(path.c_str(), 0, size, info.data())) {
    return Fails("no version resource in " + program);
  }
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length)) {
    return Fails("no fixed version");
  }
  std::printf("FileVersion %u.%u.%u.%u\n", HIWORD(fixed->dwFileVersionMS),
              LOWORD(fixed->dwFileVersionMS), HIWORD(fixed->dwFileVersionLS),
              LOWORD(fixed->dwFileVersionLS));
  for (const wchar_t* name :
       {L"ProductName", L"ProductVersion", L"CompanyName", L"FileDescription"}) {
    std::printf("%s: %s\n", Utf8Text(name).c_str(), VersionText(info, name).c_str());
  }
  std::printf("icons: %u\n", ExtractIconExW(path.c_str(), -1, nullptr, nullptr, 0));
  return true;
}

bool Run(const std::vector<std::string>& args) {
  if (args.empty()) return Fails("window_driver: which step?");
  if (args[0] == "version" && args.size() == 2) return Version(args[1]);
  const RunningWindow window;
  if (!window.Found()) return Fails("no quillon470 window");
  const std::string& step = args[0];
  if (step == "layout") return Layout(window);
  if (step == "fetch" && args.size() == 3) return Fetch(window, args[1], std::stoi(args[2]));
  if (step == "send" && args.size() == 3) return Send(window, args[1], args[2]);
  if (step == "busy" && args.size() == 2) return Busy(window, args[1]);
  if (step == "answer" && args.size() == 2) return Answer(window, args[1]);
  if (step == "silent") return SilentWait(window);
  if (step == "waiting") return Waiting(window);
  if (step == "stopwait") return StopWait(window);
  if (step == "fields") return Fields(window);
  if (step == "archive" && args.size() == 4)
    return Archive(window, std::stoi(args[1]), std::stoi(args[2]), args[3]);
  if (step == "archive-note") return ArchiveNote(window);
  if (step == "archive-folder") return ArchiveFolder(window);
  if (step == "close") return Close(window);
  if (step == "closeby" && args.size() == 2) return CloseByAndGone(window, args[1]);
  if (step == "closeinjob" && args.size() >= 2 && args.size() <= 3) {
    return CloseInJob(window, args[1], args.size() == 3 ? args[2] : "");
  }
  if (step == "minimise") return Minimise(window);
  if (step == "place") return Place(window);
  return Fails("window_driver: unknown step " + step);
}

}  // namespace
}  // namespace q470::driver

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(q470::Utf8Text(argv[i]));
  const bool ok = q470::driver::Run(args);
  std::fflush(stdout);
  return ok ? 0 : 1;
}
