// Ctrl+C (and so a closed console, a logoff, a shutdown: the same handler)
// removes the temporary file of a save in progress, even while the save
// still holds it open, and nothing else. Needs a console, like the test of
// the console code page.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/termination_cleanup.h"
#include "base/wide_text.h"
#include "support/temp_folder.h"

namespace q470 {
namespace {

HANDLE breakSeen = nullptr;

// Registered before the cleanup, so called after it; keeps the test alive.
BOOL WINAPI KeepAlive(DWORD event) {
  if (event != CTRL_C_EVENT) return FALSE;
  SetEvent(breakSeen);
  return TRUE;
}

TEST(TerminationCleanupWin32, CtrlCRemovesTheNotedFileWhileItIsOpen) {
  const test::TempFolder folder("win");
  const std::string temp = folder.Path(".q470-abcdefgh.tmp");
  folder.Write("mess.dat", "alt\r\n");
  // Opened as the save opens its temporary file (transfer_file_win32.cpp).
  const HANDLE open = CreateFileW(WideText(temp).c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(open, INVALID_HANDLE_VALUE);
  breakSeen = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  ASSERT_TRUE(SetConsoleCtrlHandler(KeepAlive, TRUE));
  RemoveTemporaryFilesOnTermination();
  {
    const RemovedOnTermination noted(temp);
    ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) << "no console to test with";
    // The handlers run on a thread of their own; wait for it, not for a time.
    EXPECT_EQ(WaitForSingleObject(breakSeen, 60000), WAIT_OBJECT_0);
  }
  CloseHandle(open);
  SetConsoleCtrlHandler(KeepAlive, FALSE);
  CloseHandle(breakSeen);
  EXPECT_EQ(GetFileAttributesW(WideText(temp).c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(folder.Read("mess.dat"), "alt\r\n");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"mess.dat"});
}

}  // namespace
}  // namespace q470
