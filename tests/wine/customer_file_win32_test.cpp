// Reading the customer file on Windows: the bytes as they are, and what
// counts as missing and what as unreadable.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "send/customer_file.h"
#include "support/temp_folder.h"

namespace q470 {
namespace {

using Lines = std::vector<std::string>;

TEST(ReadCustomerFileWin32, TakesTheBytesAsTheyAre) {
  const test::TempFolder folder("win");
  const std::string path = folder.Write("kunden.txt", "M\xfcller\r\n\r\n  B\xe4r  \rC\n");
  Lines lines{"stale"};
  EXPECT_EQ(ReadCustomerFile(path, lines), CustomerFileRead::Ok);
  EXPECT_EQ(lines, (Lines{"M\xfcller", "", "  B\xe4r  ", "C"}));
}

TEST(ReadCustomerFileWin32, NamesThatFindNoFile) {
  const test::TempFolder folder("win");
  for (const std::string& name :
       {std::string(), folder.Path("fehlt.txt"), folder.Path("fehlt\\k.txt")}) {
    Lines lines{"kept"};
    EXPECT_EQ(ReadCustomerFile(name, lines), CustomerFileRead::NotFound) << name;
    EXPECT_EQ(lines, Lines{"kept"});
  }
}

TEST(ReadCustomerFileWin32, FolderAndFileBeingWrittenAreUnreadable) {
  const test::TempFolder folder("win");
  ASSERT_TRUE(CreateDirectoryA(folder.Path("ordner").c_str(), nullptr));
  Lines lines{"kept"};
  EXPECT_EQ(ReadCustomerFile(folder.Path("ordner"), lines), CustomerFileRead::ReadError);

  // Another program writing the file right now.
  const std::string path = folder.Write("offen.txt", "A\r\n");
  const HANDLE writer = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  EXPECT_EQ(ReadCustomerFile(path, lines), CustomerFileRead::ReadError);
  CloseHandle(writer);
  EXPECT_EQ(lines, Lines{"kept"});
  EXPECT_EQ(ReadCustomerFile(path, lines), CustomerFileRead::Ok) << "readable once it is closed";
}

TEST(ReadCustomerFileWin32, ReadsTheCheckedInFixture) {
  Lines lines;
  ASSERT_EQ(ReadCustomerFile(Q470_SEND_FIXTURES "/beispiel.txt", lines), CustomerFileRead::Ok);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front().substr(0, 10), "Meier Hans");
}

}  // namespace
}  // namespace q470
