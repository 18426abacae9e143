// Saving line lists: bytes and line ends, and that a failed save leaves the
// old file exactly as it was and no temporary file behind.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "export/transfer_file.h"
#include "support/stranger_links.h"
#include "support/temp_folder.h"

namespace q470 {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

class SaveLinesTest : public ::testing::Test {
 protected:
  // A test that takes the folder's permissions away gives them back first.
  void TearDown() override { fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add); }

  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void WriteRaw(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::vector<std::string> Entries(const fs::path& in) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(in)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  std::vector<std::string> Entries() const { return Entries(folder); }

  const test::TempFolder temp_{"save"};
  const fs::path folder = temp_.Root();
};

TEST_F(SaveLinesTest, EveryLineEndsInCrLfAndBytesStayAsTheyAre) {
  const fs::path target = folder / "mess.dat";
  ASSERT_TRUE(SaveLines(target.string(), {"4711;;3;20,5;", "", "5351130Heiz\xF6l \xDF\r", "last"}));
  EXPECT_EQ(Read(target), "4711;;3;20,5;\r\n\r\n5351130Heiz\xF6l \xDF\r\r\nlast\r\n");
}

TEST_F(SaveLinesTest, EmptyListReplacesTheFileWithZeroBytes) {
  const fs::path target = folder / "mess.dat";
  WriteRaw(target, "old content\r\n");
  ASSERT_TRUE(SaveLines(target.string(), {}));
  EXPECT_TRUE(fs::exists(target));
  EXPECT_EQ(fs::file_size(target), 0u);
}

TEST_F(SaveLinesTest, ReplacesTheWholeFileAndLeavesNoTemporaryFile) {
  const fs::path target = folder / "mess.dat";
  WriteRaw(target, std::string(100000, 'x'));
  ASSERT_TRUE(SaveLines(target.string(), {"neu"}));
  EXPECT_EQ(Read(target), "neu\r\n");
  EXPECT_EQ(Entries(), Lines{"mess.dat"});
}

TEST_F(SaveLinesTest, LargeListIsWrittenWhole) {
  const fs::path target = folder / "big.dat";
  Lines lines;
  std::string expected;
  for (int i = 0; i < 50000; ++i) {
    lines.push_back("5300000" + std::to_string(i));
    expected += lines.back() + "\r\n";
  }
  ASSERT_TRUE(SaveLines(target.string(), lines));
  EXPECT_EQ(Read(target), expected);
}

TEST_F(SaveLinesTest, PermissionsOfNewAndReplacedFiles) {
  const fs::path fresh = folder / "new.dat";
  ASSERT_TRUE(SaveLines(fresh.string(), {"a"}));
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(fs::status(fresh).permissions(), static_cast<fs::perms>(0644 & ~mask));

  const fs::path existing = folder / "old.dat";
  WriteRaw(existing, "old");
  fs::permissions(existing, static_cast<fs::perms>(0600));
  ASSERT_TRUE(SaveLines(existing.string(), {"b"}));
  EXPECT_EQ(fs::status(existing).permissions(), static_cast<fs::perms>(0600));
}

TEST_F(SaveLinesTest, FileInAFolderThatDoesNotExist) {
  EXPECT_FALSE(SaveLines((folder / "missing" / "mess.dat").string(), {"a"}));
  EXPECT_FALSE(fs::exists(folder / "missing"));
  EXPECT_FALSE(SaveLines("", {"a"}));
}

TEST_F(SaveLinesTest, FailedSaveLeavesTheOldFileByteForByte) {
  const fs::path target = folder / "mess.dat";
  const std::string old = "alt\r\nalt\r\n";
  WriteRaw(target, old);

  // The disk fills up while the lines are written: the file size limit
  // makes the kernel refuse the write, whoever runs the test.
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  small.rlim_cur = 64;
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool saved_ok = SaveLines(target.string(), Lines(100, "0123456789"));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(saved_ok);
  EXPECT_EQ(Read(target), old);
  EXPECT_EQ(Entries(), Lines{"mess.dat"});
}

TEST_F(SaveLinesTest, TargetThatCannotBeReplaced) {
  const fs::path target = folder / "mess.dat";
  fs::create_directory(target);
  WriteRaw(target / "inside", "x");
  EXPECT_FALSE(SaveLines(target.string(), {"a"}));
  EXPECT_TRUE(fs::is_directory(target));
  EXPECT_EQ(Entries(), Lines{"mess.dat"});
}

TEST_F(SaveLinesTest, FolderWithoutWritePermission) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  const fs::path target = folder / "mess.dat";
  WriteRaw(target, "alt");
  fs::permissions(folder, static_cast<fs::perms>(0555));
  EXPECT_FALSE(SaveLines(target.string(), {"neu"}));
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
  EXPECT_EQ(Read(target), "alt");
  EXPECT_EQ(Entries(), Lines{"mess.dat"});
}

// A link is followed to the file it names: the link stays, that file gets the
// lines (created if it is not there yet), keeps its mode, and the temporary
// file lives beside it.
TEST_F(SaveLinesTest, SavesThroughSymbolicLinksToTheFileTheyName) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // the first is saved to; @ = folder
    bool targetExists;
  };
  const Case cases[] = {
      {"absolute link to a file", {{"mess.dat", "@/daten/ziel.dat"}}, true},
      {"relative link, against its own folder", {{"links/mess.dat", "../daten/ziel.dat"}}, true},
      {"chain of links",
       {{"mess.dat", "links/zwei"}, {"links/zwei", "drei"}, {"links/drei", "../daten/ziel.dat"}},
       true},
      {"dangling absolute link", {{"mess.dat", "@/daten/ziel.dat"}}, false},
      {"dangling relative link", {{"links/mess.dat", "../daten/ziel.dat"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder / "daten");
    fs::remove_all(folder / "links");
    fs::remove(folder / "mess.dat");
    fs::create_directory(folder / "daten");
    fs::create_directory(folder / "links");
    const fs::path target = folder / "daten" / "ziel.dat";
    if (c.targetExists) {
      WriteRaw(target, "alt, und l\xE4nger als neu\r\n");
      fs::permissions(target, static_cast<fs::perms>(0600));
    }
    std::vector<std::pair<fs::path, std::string>> links;
    for (const auto& [name, to] : c.links) {
      std::string text = to;
      if (text.front() == '@') text.replace(0, 1, folder.string());
      fs::create_symlink(text, folder / name);
      links.emplace_back(folder / name, text);
    }

    ASSERT_TRUE(SaveLines(links.front().first.string(), {"neu"}));
    EXPECT_EQ(Read(target), "neu\r\n");
    if (c.targetExists) {
      EXPECT_EQ(fs::status(target).permissions(), static_cast<fs::perms>(0600));
    }
    for (const auto& [link, text] : links) {
      ASSERT_TRUE(fs::is_symlink(link)) << link << " was replaced";
      EXPECT_EQ(fs::read_symlink(link).string(), text) << link;
    }
    EXPECT_EQ(Entries(folder / "daten"), Lines{"ziel.dat"}) << "no temporary file stays behind";
  }
}

TEST_F(SaveLinesTest, LinksInALoopAreAFailedSave) {
  const struct {
    const char* what;
    const char* to;  // what mess.dat names; a second link names mess.dat again
  } loops[] = {{"a link to itself", "mess.dat"}, {"two links naming each other", "andere.dat"}};
  for (const auto& loop : loops) {
    fs::remove(folder / "mess.dat");
    fs::remove(folder / "andere.dat");
    fs::create_symlink(loop.to, folder / "mess.dat");
    if (std::string(loop.to) != "mess.dat") fs::create_symlink("mess.dat", folder / loop.to);
    EXPECT_FALSE(SaveLines((folder / "mess.dat").string(), {"neu"})) << loop.what;
    EXPECT_EQ(fs::read_symlink(folder / "mess.dat"), loop.to) << loop.what;
  }
  EXPECT_EQ(Entries(), (Lines{"andere.dat", "mess.dat"})) << "no temporary file stays behind";
}

// Runs `save` where permissions bind: as root in a child that has become
// nobody. True when the save failed.
bool SaveFailsUnprivileged(const std::function<bool()>& save) {
  if (::geteuid() != 0) return !save();
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(10);
    ::_exit(save() ? 1 : 0);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return false;
  return WEXITSTATUS(status) == 0;
}

// The link's own folder is writable, the target's is not: the save fails,
// rather than putting a file in place of the link, and the target keeps
// every byte.
TEST_F(SaveLinesTest, LinkIntoAFolderWithoutWritePermission) {
  const fs::path target = folder / "daten" / "ziel.dat";
  const fs::path link = folder / "links" / "mess.dat";
  fs::create_directory(folder / "daten");
  fs::create_directory(folder / "links");
  const std::string old = "alt\r\n\xF6\r\n";
  WriteRaw(target, old);
  fs::create_symlink("../daten/ziel.dat", link);
  fs::permissions(folder, static_cast<fs::perms>(0755));
  fs::permissions(folder / "links", static_cast<fs::perms>(0777));
  fs::permissions(folder / "daten", static_cast<fs::perms>(0555));
  fs::permissions(target, static_cast<fs::perms>(0666));

  EXPECT_TRUE(SaveFailsUnprivileged([&link] { return SaveLines(link.string(), {"neu"}); }));
  fs::permissions(folder / "daten", fs::perms::owner_all, fs::perm_options::add);
  EXPECT_EQ(Read(target), old);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Entries(folder / "daten"), Lines{"ziel.dat"});
  EXPECT_EQ(Entries(folder / "links"), Lines{"mess.dat"});
}

// Links are followed only where the kernel's protected_symlinks rule would
// follow them, whatever the system's setting: in a sticky folder that
// everyone may write (/tmp), a link must belong to the saver or to the
// folder's owner. Otherwise anyone could point root's save at any file. A
// refused save writes nothing: the file the link names, the link and the
// folders stay as they were.
TEST_F(SaveLinesTest, LinksOnlyWhereTheKernelsRuleFollowsThem) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
  using test::kNobody;
  struct Case {
    const char* what;
    mode_t openFolderMode;  // of "offen", where the first link lies
    uid_t openFolderOwner;
    uid_t linkOwner;       // of offen/mess.dat
    const char* linkText;  // what offen/mess.dat names; @ = the test's folder
    const char* savedTo;   // the name saved to, under the test's folder
    bool followed;
  };
  const Case cases[] = {
      {"a stranger's link in a sticky open folder", 01777, 0, kNobody, "@/geheim/ziel.dat",
       "offen/mess.dat", false},
      {"the same, relative", 01777, 0, kNobody, "../geheim/ziel.dat", "offen/mess.dat", false},
      {"our own link there", 01777, 0, 0, "@/geheim/ziel.dat", "offen/mess.dat", true},
      {"the folder owner's link there", 01777, kNobody, kNobody, "@/geheim/ziel.dat",
       "offen/mess.dat", true},
      {"a stranger's link in a folder that is not sticky", 0777, 0, kNobody, "@/geheim/ziel.dat",
       "offen/mess.dat", true},
      {"a stranger's link in a sticky folder only its group writes", 01770, 0, kNobody,
       "@/geheim/ziel.dat", "offen/mess.dat", true},
      {"our link naming a stranger's link (a chain)", 01777, 0, kNobody, "@/geheim/ziel.dat",
       "eigen.lnk", false},
      {"a stranger's link as a folder on the way", 01777, 0, kNobody, "@/geheim",
       "offen/mess.dat/ziel.dat", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder / "offen");
    fs::remove_all(folder / "geheim");
    fs::remove(folder / "eigen.lnk");
    fs::create_directory(folder / "geheim");
    fs::permissions(folder / "geheim", static_cast<fs::perms>(0700));
    const fs::path target = folder / "geheim" / "ziel.dat";
    const std::string old = "root's own file\n";
    WriteRaw(target, old);
    test::MakeStickyOpenFolder(folder / "offen");
    ASSERT_EQ(::chmod((folder / "offen").c_str(), c.openFolderMode), 0);
    ASSERT_EQ(::chown((folder / "offen").c_str(), c.openFolderOwner, c.openFolderOwner), 0);
    std::string text = c.linkText;
    if (text.front() == '@') text.replace(0, 1, folder.string());
    ASSERT_TRUE(test::MakeLinkOwnedBy(c.linkOwner, text, folder / "offen" / "mess.dat"));
    fs::create_symlink("offen/mess.dat", folder / "eigen.lnk");

    EXPECT_EQ(SaveLines((folder / c.savedTo).string(), {"neu"}), c.followed);
    EXPECT_EQ(Read(target), c.followed ? "neu\r\n" : old);
    EXPECT_TRUE(fs::is_symlink(folder / "offen" / "mess.dat")) << "the link stays a link";
    EXPECT_EQ(Entries(folder / "offen"), Lines{"mess.dat"});
    EXPECT_EQ(Entries(folder / "geheim"), Lines{"ziel.dat"});
  }
}

// Root replacing a user's file leaves it theirs: its owner, group and mode
// stay, and the user is not locked out of their own file. A file that a
// stranger put into a sticky folder everyone may write is not replaced at
// all (protected_regular, whatever the system's setting): the new file
// would be theirs, and they would read what it holds.
TEST_F(SaveLinesTest, RootReplacingAUsersFileKeepsItTheirs) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  using test::kNobody;
  constexpr uid_t kDaemon = 1;
  struct Case {
    const char* what;
    const char*
        in;  // "seins": nobody's folder; "offen": a sticky folder of root's everyone may write
    uid_t owner;
    gid_t group;
    mode_t mode;
    FileAccess access;
    bool replaced;
  };
  const Case cases[] = {
      {"a user's file of their own alone", "seins", kNobody, kNobody, 0600, FileAccess::Shared,
       true},
      {"a user's file their group may read", "seins", kNobody, kDaemon, 0640, FileAccess::Shared,
       true},
      {"another user's file that everyone may read", "seins", kDaemon, kDaemon, 0644,
       FileAccess::Shared, true},
      {"a user's private file saved private", "seins", kNobody, kNobody, 0600,
       FileAccess::OwnerOnly, true},
      {"a stranger's file in a sticky open folder", "offen", kNobody, kNobody, 0666,
       FileAccess::Shared, false},
      {"a stranger's private file there", "offen", kNobody, kNobody, 0600, FileAccess::Shared,
       false},
      {"root's own file there", "offen", 0, 0, 0644, FileAccess::Shared, true},
  };
  fs::create_directory(folder / "seins");
  ASSERT_EQ(::chown((folder / "seins").c_str(), kNobody, kNobody), 0);
  test::MakeStickyOpenFolder(folder / "offen");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path target = folder / c.in / "mess.dat";
    fs::remove(target);
    WriteRaw(target, "alt\r\n");
    ASSERT_EQ(::chown(target.c_str(), c.owner, c.group), 0);
    ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
    LineList lines;
    lines.push_back("neu");

    EXPECT_EQ(SaveLineList(target.string(), lines, c.access), c.replaced);
    struct stat after {};
    ASSERT_EQ(::lstat(target.c_str(), &after), 0);
    EXPECT_EQ(Read(target), c.replaced ? "neu\r\n" : "alt\r\n");
    EXPECT_EQ(after.st_uid, c.owner);
    EXPECT_EQ(after.st_gid, c.group);
    EXPECT_EQ(after.st_mode & 07777, c.mode);
    EXPECT_EQ(Entries(folder / c.in), Lines{"mess.dat"}) << "no temporary file stays behind";
  }
}

// The same rule for a saver that is not root: nobody's own link in a
// sticky folder of root's is followed, root's link there too.
TEST_F(SaveLinesTest, AnotherUsersOwnLinkInAStickyFolderIsFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "saving as another user needs root";
  fs::create_directory(folder / "seins");
  ASSERT_EQ(::chown((folder / "seins").c_str(), test::kNobody, test::kNobody), 0);
  test::MakeStickyOpenFolder(folder / "offen");
  ASSERT_TRUE(test::MakeLinkOwnedBy(test::kNobody, "../seins/a.dat", folder / "offen" / "a.lnk"));
  ASSERT_TRUE(test::MakeLinkOwnedBy(0, "../seins/b.dat", folder / "offen" / "b.lnk"));
  fs::permissions(folder, static_cast<fs::perms>(0755));
  for (const char* link : {"a.lnk", "b.lnk"}) {
    const fs::path path = folder / "offen" / link;
    EXPECT_FALSE(SaveFailsUnprivileged([&path] { return SaveLines(path.string(), {"neu"}); }))
        << link;
  }
  EXPECT_EQ(Entries(folder / "seins"), (Lines{"a.dat", "b.dat"}));
}

// A device, a FIFO or a socket given as the file (or named by a link) is
// never replaced by a regular file: the save fails and the node stays, its
// mode too. A folder is refused the same way (TargetThatCannotBeReplaced).
TEST_F(SaveLinesTest, OnlyARegularFileIsReplaced) {
  struct Node {
    const char* what;
    std::function<bool(const fs::path&)> make;
  };
  const Node nodes[] = {
      {"a FIFO", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0666) == 0; }},
      {"a character device (as /dev/null)",
       [](const fs::path& p) { return ::mknod(p.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0; }},
      {"a socket",
       [](const fs::path& p) {
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::snprintf(address.sun_path, sizeof address.sun_path, "%s", p.c_str());
         const bool bound =
             ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
         ::close(fd);
         return bound;
       }},
  };
  for (const Node& node : nodes) {
    for (const bool throughLink : {false, true}) {
      SCOPED_TRACE(std::string(node.what) + (throughLink ? ", named by a link" : ""));
      fs::remove(folder / "knoten");
      fs::remove(folder / "mess.dat");
      if (!node.make(folder / "knoten")) {
        ADD_FAILURE() << "cannot make the node here: " << std::strerror(errno);
        continue;
      }
      struct stat before {};
      ASSERT_EQ(::lstat((folder / "knoten").c_str(), &before), 0);
      if (throughLink) fs::create_symlink("knoten", folder / "mess.dat");
      const fs::path saved = folder / (throughLink ? "mess.dat" : "knoten");

      EXPECT_FALSE(SaveLines(saved.string(), {"Kunde M\xFCller"}));
      struct stat after {};
      ASSERT_EQ(::lstat((folder / "knoten").c_str(), &after), 0);
      EXPECT_EQ(after.st_mode, before.st_mode);
      EXPECT_EQ(after.st_rdev, before.st_rdev);
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_EQ(Entries().size(), throughLink ? 2u : 1u) << "no temporary file stays behind";
    }
  }
}

}  // namespace
}  // namespace q470
