// quillon470.exe: the window on Windows. With a job switch on the command
// line it runs that job unattended and ends with the job's exit status.
#include <windows.h>
#include <commctrl.h>

#include "app/program_arguments.h"
#include "win32window/formmain.h"

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*commandLine*/,
                    int showCommand) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);

  q470::win32::TFormmain Formmain(q470::ProgramArguments(0, nullptr));
  if (!Formmain.Show(showCommand)) return 1;
  MSG message;
  int got = 0;
  while ((got = GetMessageW(&message, nullptr, 0, 0)) > 0) Formmain.Dispatch(message);
  return got == 0 ? static_cast<int>(message.wParam) : 1;
}
