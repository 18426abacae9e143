// The console code page while the CLI runs: UTF-8, so its German reads
// right in cmd.exe, and afterwards the one the console had before, also
// when Ctrl+C ends the program.
#include <windows.h>

#include <gtest/gtest.h>

#include "cli/terminal.h"

namespace q470 {
namespace {

TEST(Utf8ConsoleWin32, SwitchesToUtf8AndBackToTheCodePageBefore) {
  const UINT before = GetConsoleOutputCP();
  ASSERT_NE(before, 0u) << "no console to test with";
  const struct {
    const char* what;
    UINT codePage;
  } cases[] = {{"German cmd.exe", 850}, {"US cmd.exe", 437}, {"ANSI", 1252}, {"UTF-8", CP_UTF8}};
  for (const auto& c : cases) {
    ASSERT_TRUE(SetConsoleOutputCP(c.codePage)) << c.what;
    {
      const Utf8Console console;
      EXPECT_EQ(GetConsoleOutputCP(), static_cast<UINT>(CP_UTF8)) << c.what;
    }
    EXPECT_EQ(GetConsoleOutputCP(), c.codePage) << c.what;
  }
  SetConsoleOutputCP(before);
}

HANDLE breakSeen = nullptr;
UINT codePageAtBreak = 0;

// Registered before the console guard, so called after its handler; keeps
// the test program alive.
BOOL WINAPI NoteBreak(DWORD event) {
  if (event != CTRL_C_EVENT) return FALSE;
  codePageAtBreak = GetConsoleOutputCP();
  SetEvent(breakSeen);
  return TRUE;
}

TEST(Utf8ConsoleWin32, CtrlCRestoresTheCodePageBefore) {
  ASSERT_TRUE(SetConsoleOutputCP(850)) << "no console to test with";
  breakSeen = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  ASSERT_TRUE(SetConsoleCtrlHandler(NoteBreak, TRUE));
  {
    const Utf8Console console;
    ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
    // The handlers run on a thread of their own; wait for it, not for a time.
    EXPECT_EQ(WaitForSingleObject(breakSeen, 60000), WAIT_OBJECT_0);
    EXPECT_EQ(codePageAtBreak, 850u);
  }
  EXPECT_EQ(GetConsoleOutputCP(), 850u);
  SetConsoleCtrlHandler(NoteBreak, FALSE);
  CloseHandle(breakSeen);
}

}  // namespace
}  // namespace q470
