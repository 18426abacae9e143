// Saving a line list on Windows: the bytes with CR LF, the old file replaced
// as a whole or, when the save fails, left exactly as it was, and never a
// temporary file left behind.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "export/transfer_file.h"
#include "support/temp_folder.h"

namespace q470 {
namespace {

using Names = std::vector<std::string>;

TEST(SaveLinesWin32, WritesEveryLineWithCrLfAndTheBytesAsTheyAre) {
  const test::TempFolder folder("win");
  const std::vector<std::string> lines = {"5300002M\xFCller", "", "x;y"};
  ASSERT_TRUE(SaveLines(folder.Path("mess.dat"), lines));
  EXPECT_EQ(folder.Read("mess.dat"), "5300002M\xFCller\r\n\r\nx;y\r\n");

  ASSERT_TRUE(SaveLines(folder.Path("leer.dat"), {}));
  EXPECT_EQ(folder.Read("leer.dat"), "");
  EXPECT_EQ(folder.Names().size(), 2u) << "no temporary file stays behind";
}

TEST(SaveLinesWin32, ReplacesTheOldFileAsAWhole) {
  const test::TempFolder folder("win");
  folder.Write("mess.dat", std::string(100000, 'o'));
  ASSERT_TRUE(SaveLines(folder.Path("mess.dat"), {"neu"}));
  EXPECT_EQ(folder.Read("mess.dat"), "neu\r\n");
  EXPECT_EQ(folder.Names(), Names{"mess.dat"});
}

TEST(SaveLinesWin32, LargeListsArriveComplete) {
  const test::TempFolder folder("win");
  std::vector<std::string> lines(20000, std::string(70, 'z'));
  ASSERT_TRUE(SaveLines(folder.Path("gross.dat"), lines));
  EXPECT_EQ(folder.Read("gross.dat").size(), 20000u * 72u);
}

TEST(SaveLinesWin32, PathFormsThatName) {
  const test::TempFolder folder("win");
  std::string forward = folder.Path("vorwaerts.dat");
  for (char& c : forward) {
    if (c == '\\') c = '/';
  }
  EXPECT_TRUE(SaveLines(forward, {"a"}));
  EXPECT_EQ(folder.Read("vorwaerts.dat"), "a\r\n");

  // A bare name lands in the current folder.
  char previous[MAX_PATH + 1];
  GetCurrentDirectoryA(sizeof previous, previous);
  ASSERT_TRUE(SetCurrentDirectoryA(folder.Folder().c_str()));
  const bool bare = SaveLines("nackt.dat", {"b"});
  SetCurrentDirectoryA(previous);
  EXPECT_TRUE(bare);
  EXPECT_EQ(folder.Read("nackt.dat"), "b\r\n");
}

// Every failure leaves what was there before, and nothing else.
TEST(SaveLinesWin32, FailuresLeaveTheOldStateAlone) {
  const test::TempFolder folder("win");
  EXPECT_FALSE(SaveLines("", {"x"})) << "empty name";
  EXPECT_FALSE(SaveLines(folder.Path("fehlt\\mess.dat"), {"x"})) << "missing folder";

  ASSERT_TRUE(CreateDirectoryA(folder.Path("ordner").c_str(), nullptr));
  EXPECT_FALSE(SaveLines(folder.Path("ordner"), {"x"})) << "a folder of that name";
  EXPECT_EQ(GetFileAttributesA(folder.Path("ordner").c_str()) & FILE_ATTRIBUTE_DIRECTORY,
            static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));

  folder.Write("schreibgeschuetzt.dat", "alt\r\n");
  const std::string readOnly = folder.Path("schreibgeschuetzt.dat");
  ASSERT_TRUE(SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(SaveLines(readOnly, {"neu"})) << "a read-only file";
  EXPECT_EQ(folder.Read("schreibgeschuetzt.dat"), "alt\r\n");
  SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);

  Names names = folder.Names();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (Names{"ordner", "schreibgeschuetzt.dat"})) << "no temporary file stays behind";
}

// A device name or a pipe given as the file is never replaced by a file
// holding customer data: the save fails and leaves nothing behind.
TEST(SaveLinesWin32, OnlyAFileOnADiskIsReplaced) {
  const test::TempFolder folder("win");
  const std::string pipeName = "\\\\.\\pipe\\q470-save-" + std::to_string(GetCurrentProcessId());
  const HANDLE pipe =
      CreateNamedPipeA(pipeName.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  char previous[MAX_PATH + 1];
  GetCurrentDirectoryA(sizeof previous, previous);
  ASSERT_TRUE(SetCurrentDirectoryA(folder.Folder().c_str()));
  for (const std::string& name : {std::string("NUL"), std::string("COM1"), pipeName}) {
    EXPECT_FALSE(SaveLines(name, {"5300002M\xFCller"})) << name;
  }
  SetCurrentDirectoryA(previous);
  CloseHandle(pipe);
  EXPECT_EQ(folder.Names(), Names{}) << "no temporary file stays behind";
}

// Another program reading the old file meanwhile: the save either replaces
// it or fails, but never leaves it cut short.
TEST(SaveLinesWin32, AFileHeldOpenByAnotherProgramIsNeverCutShort) {
  const test::TempFolder folder("win");
  folder.Write("offen.dat", "alt\r\n");
  const HANDLE other = CreateFileA(folder.Path("offen.dat").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  const bool saved = SaveLines(folder.Path("offen.dat"), {"neu"});
  CloseHandle(other);
  EXPECT_EQ(folder.Read("offen.dat"), saved ? "neu\r\n" : "alt\r\n");
  EXPECT_EQ(folder.Names(), Names{"offen.dat"});
}

}  // namespace
}  // namespace q470
