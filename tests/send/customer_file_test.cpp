// Opening and reading the customer file: what counts as missing, what as
// unreadable, and that the bytes arrive as they are.
#include "send/customer_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "send/customer_text.h"
#include "support/stranger_links.h"
#include "support/temp_folder.h"

namespace q470 {
namespace {

using Lines = std::vector<std::string>;
using test::TempFolder;

TEST(ReadCustomerFile, TakesTheBytesAsTheyAre) {
  TempFolder folder;
  const std::string path = folder.Write("kunden.txt", "M\xfcller\r\n\r\n  B\xe4r  \rC\n");
  Lines lines{"stale"};
  EXPECT_EQ(ReadCustomerFile(path, lines), CustomerFileRead::Ok);
  EXPECT_EQ(lines, (Lines{"M\xfcller", "", "  B\xe4r  ", "C"}));
}

TEST(ReadCustomerFile, EmptyFileGivesNoLines) {
  TempFolder folder;
  Lines lines{"stale"};
  EXPECT_EQ(ReadCustomerFile(folder.Write("leer.txt", ""), lines), CustomerFileRead::Ok);
  EXPECT_TRUE(lines.empty());
}

TEST(ReadCustomerFile, NamesThatFindNoFile) {
  TempFolder folder;
  const std::string plainFile = folder.Write("datei.txt", "A\r\n");
  std::filesystem::create_symlink(folder.Path("weg.txt"), folder.Path("verwaist.txt"));
  const struct {
    const char* what;
    std::string name;
  } cases[] = {
      {"empty name", ""},
      {"no such file", folder.Path("fehlt.txt")},
      {"no such folder", folder.Path("fehlt/kunden.txt")},
      {"a file used as a folder", plainFile + "/kunden.txt"},
      {"a link to nothing", folder.Path("verwaist.txt")},
  };
  for (const auto& c : cases) {
    Lines lines{"kept"};
    EXPECT_EQ(ReadCustomerFile(c.name, lines), CustomerFileRead::NotFound) << c.what;
    EXPECT_EQ(lines, Lines{"kept"}) << c.what;
  }
}

// A link reads as the file it names, as for any other program that reads it.
TEST(ReadCustomerFile, FollowsSymbolicLinks) {
  TempFolder folder;
  std::filesystem::create_directory(folder.Path("daten"));
  std::filesystem::create_directory(folder.Path("links"));
  folder.Write("daten/kunden.txt", "M\xfcller\r\nB\r\n");
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // the first is read; @ = folder
  } cases[] = {
      {"absolute link", {{"kunden.lnk", "@/daten/kunden.txt"}}},
      {"relative link, against its own folder", {{"links/kunden.lnk", "../daten/kunden.txt"}}},
      {"chain of links", {{"kunden.lnk", "links/zwei"}, {"links/zwei", "../daten/kunden.txt"}}},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(folder.Path("kunden.lnk"));
    std::filesystem::remove_all(folder.Path("links"));
    std::filesystem::create_directory(folder.Path("links"));
    for (const auto& [name, to] : c.links) {
      const std::string text = to.front() == '@' ? folder.Path(to.substr(2)) : to;
      std::filesystem::create_symlink(text, folder.Path(name));
    }
    Lines lines;
    const std::string read = folder.Path(c.links.front().first);
    EXPECT_EQ(ReadCustomerFile(read, lines), CustomerFileRead::Ok) << c.what;
    EXPECT_EQ(lines, (Lines{"M\xfcller", "B"})) << c.what;
  }

  // Links in a loop never end in a file: there is something, but nothing to read.
  std::filesystem::create_symlink("rund.lnk", folder.Path("rund.lnk"));
  Lines lines{"kept"};
  EXPECT_EQ(ReadCustomerFile(folder.Path("rund.lnk"), lines), CustomerFileRead::ReadError);
  EXPECT_EQ(lines, Lines{"kept"});
}

// A stranger's link in a sticky folder that everyone may write is not
// followed, as the kernel's protected_symlinks rule has it whatever the
// system's setting: root must not send a file that the link's owner could
// not read. Root's own link there, and a stranger's elsewhere, are followed.
TEST(ReadCustomerFile, LinksOnlyWhereTheKernelsRuleFollowsThem) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
  TempFolder folder;
  std::filesystem::create_directory(folder.Path("geheim"));
  ::chmod(folder.Path("geheim").c_str(), 0700);
  folder.Write("geheim/kunden.txt", "Geheim\r\n");
  test::MakeStickyOpenFolder(folder.Path("offen"));
  std::filesystem::create_directory(folder.Path("normal"));
  ::chmod(folder.Path("normal").c_str(), 0777);
  const std::string target = folder.Path("geheim/kunden.txt");
  const struct {
    const char* link;
    uid_t owner;
    CustomerFileRead expected;
  } cases[] = {
      {"offen/fremd.lnk", test::kNobody, CustomerFileRead::ReadError},
      {"offen/eigen.lnk", 0, CustomerFileRead::Ok},
      {"normal/fremd.lnk", test::kNobody, CustomerFileRead::Ok},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(test::MakeLinkOwnedBy(c.owner, target, folder.Path(c.link))) << c.link;
    Lines lines{"kept"};
    EXPECT_EQ(ReadCustomerFile(folder.Path(c.link), lines), c.expected) << c.link;
    EXPECT_EQ(lines, c.expected == CustomerFileRead::Ok ? Lines{"Geheim"} : Lines{"kept"})
        << c.link;
  }
  // Our own link naming the stranger's: the chain is refused at its second link.
  std::filesystem::create_symlink(folder.Path("offen/fremd.lnk"), folder.Path("kette.lnk"));
  Lines lines{"kept"};
  EXPECT_EQ(ReadCustomerFile(folder.Path("kette.lnk"), lines), CustomerFileRead::ReadError);
}

TEST(ReadCustomerFile, FolderIsUnreadable) {
  TempFolder folder;
  std::filesystem::create_directory(folder.Path("ordner"));
  Lines lines{"kept"};
  EXPECT_EQ(ReadCustomerFile(folder.Path("ordner"), lines), CustomerFileRead::ReadError);
  EXPECT_EQ(lines, Lines{"kept"});
}

// A pipe has no end the program could wait for; it must neither hang the
// job in open() nor be read.
TEST(ReadCustomerFile, PipeIsUnreadableAndDoesNotHang) {
  TempFolder folder;
  const std::string path = folder.Path("pipe");
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  Lines lines;
  EXPECT_EQ(ReadCustomerFile(path, lines), CustomerFileRead::ReadError);
}

TEST(ReadCustomerFile, FileLockedByAnotherProgramIsUnreadable) {
  TempFolder folder;
  const std::string path = folder.Write("gesperrt.txt", "A\r\n");
  // Another open of the file stands for the other program: flock locks
  // belong to the open file, so this conflicts even within one process.
  const int other = ::open(path.c_str(), O_RDWR);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  Lines lines{"kept"};
  EXPECT_EQ(ReadCustomerFile(path, lines), CustomerFileRead::ReadError);
  EXPECT_EQ(lines, Lines{"kept"});

  ::flock(other, LOCK_UN);
  EXPECT_EQ(ReadCustomerFile(path, lines), CustomerFileRead::Ok) << "readable again once released";
  ::close(other);
}

TEST(ReadCustomerFile, FileOthersReadMeanwhileIsReadable) {
  TempFolder folder;
  const std::string path = folder.Write("geteilt.txt", "A\r\n");
  const int other = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_SH), 0);
  Lines lines;
  EXPECT_EQ(ReadCustomerFile(path, lines), CustomerFileRead::Ok);
  ::close(other);
}

// Root reads every file whatever its permissions say, so as root the read
// runs in a child that has given up root first.
TEST(ReadCustomerFile, FileWithoutReadPermissionIsUnreadable) {
  TempFolder folder;
  const std::string path = folder.Write("geheim.txt", "A\r\n");
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  if (::geteuid() != 0) {
    Lines lines;
    EXPECT_EQ(ReadCustomerFile(path, lines), CustomerFileRead::ReadError);
    return;
  }
  // The child may only call what is safe after fork in a threaded program:
  // the read itself uses open, flock, read and memory.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(10);
    Lines lines;
    const CustomerFileRead read = ReadCustomerFile(path, lines);
    ::_exit(read == CustomerFileRead::ReadError ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_NE(WEXITSTATUS(status), 10) << "could not give up root to test the permission";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "a file without read permission was read";
}

TEST(ReadCustomerFile, LineOfAMillionCharacters) {
  TempFolder folder;
  const std::string line(1'000'000, 'x');
  Lines lines;
  EXPECT_EQ(ReadCustomerFile(folder.Write("lang.txt", line + "\r\nB"), lines),
            CustomerFileRead::Ok);
  EXPECT_EQ(lines, (Lines{line, "B"}));
}

// Hundreds of megabytes would exhaust memory as a line list; the file is
// refused as unreadable once it is over the limit, without reading it all.
TEST(ReadCustomerFile, FileOverTheSizeLimitIsUnreadable) {
  TempFolder folder;
  const std::string path = folder.Path("riesig.txt");
  {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    const std::string block(1024 * 1024, 'x');
    for (std::size_t written = 0; written <= kMaxCustomerTextBytes; written += block.size()) {
      ASSERT_EQ(::write(fd, block.data(), block.size()), static_cast<ssize_t>(block.size()));
    }
    // The rest of the 300 MB costs no disk: a hole reads as NUL bytes,
    // which would end the text, but the limit is met before.
    ASSERT_EQ(::ftruncate(fd, 300LL * 1024 * 1024), 0);
    ::close(fd);
  }
  Lines lines{"kept"};
  EXPECT_EQ(ReadCustomerFile(path, lines), CustomerFileRead::ReadError);
  EXPECT_EQ(lines, Lines{"kept"});
}

}  // namespace
}  // namespace q470
