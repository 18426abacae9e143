// Where the program keeps ZIVID.txt: beside itself in a build tree or a
// copied folder, in the per-user data folder when it runs installed, and
// never in a folder shared with other users.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/user_folders.h"
#include "support/temp_folder.h"

namespace q470 {
namespace {

namespace fs = std::filesystem;

// Sets (or, given nullopt, removes) an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    Set(value);
  }
  ~ScopedEnv() { Set(old_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void Set(const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name_, value->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  const char* name_;
  std::optional<std::string> old_;
};

// A small tree: an installation's bin folder, /bin as a link to it (a merged
// /usr), and a build tree; all of them writable.
class UserFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(Under("usr/bin"));
    fs::create_directories(Under("build/bin"));
    fs::create_directory_symlink(Under("usr/bin"), Under("bin"));
  }
  std::string Under(const std::string& name) const { return tree_.Path(name); }

  test::TempFolder tree_{"user-folders"};
};

struct InstalledCase {
  std::string what;
  std::string programFolder;  // under the tree
  std::string installFolder;  // under the tree; empty: none configured
  bool installed;
};

TEST_F(UserFolders, RunsInstalledInTheInstallFolderOrWhereItMayNotWrite) {
  const std::vector<InstalledCase> cases = {
      {"the install folder", "usr/bin/", "usr/bin", true},
      {"the install folder, given with a separator", "usr/bin", "usr/bin/", true},
      {"the install folder through a link", "bin/", "usr/bin", true},
      {"a folder it may not write (one that is gone: not even root writes there)", "gone/bin/",
       "usr/bin", true},
      {"a build tree", "build/bin/", "usr/bin", false},
      {"a build tree, the install folder not made yet", "build/bin/", "nowhere/bin", false},
      {"a build tree, no install folder configured", "build/bin/", "", false},
  };
  for (const InstalledCase& c : cases) {
    const std::string install = c.installFolder.empty() ? "" : Under(c.installFolder);
    EXPECT_EQ(RunsInstalled(Under(c.programFolder), install), c.installed) << c.what;
  }
}

TEST_F(UserFolders, OwnFilesStayBesideAProgramInAFolderOfItsOwn) {
  const std::string build = Under("build/bin") + "/";
  EXPECT_EQ(FolderForOwnFiles(build), build);
}

TEST_F(UserFolders, OwnFilesOfAnInstalledProgramGoToTheUserDataFolder) {
  const ScopedEnv data("XDG_DATA_HOME", Under("data"));
  const std::string expected = Under("data") + "/Quillon470/";
  EXPECT_EQ(FolderForOwnFiles(Under("gone/bin") + "/"), expected);
  EXPECT_TRUE(fs::is_directory(expected)) << "created for the first file";

  // The folder the build installs into counts as installed even where this
  // user may write it, as root may write /usr/bin.
  if (!fs::is_directory(kInstalledProgramFolder)) {
    GTEST_SKIP() << kInstalledProgramFolder << " does not exist here";
  }
  EXPECT_EQ(FolderForOwnFiles(std::string(kInstalledProgramFolder) + "/"), expected);
}

struct DataFolderCase {
  std::string what;
  std::optional<std::string> xdgDataHome;  // under the tree when relative to it
  std::optional<std::string> home;
  std::string expected;  // under the tree
};

TEST_F(UserFolders, UserDataFolderFollowsTheXdgRules) {
  const std::vector<DataFolderCase> cases = {
      {"XDG_DATA_HOME set", "xdg", "home", "xdg/Quillon470/"},
      {"XDG_DATA_HOME not set", std::nullopt, "home", "home/.local/share/Quillon470/"},
      {"XDG_DATA_HOME relative: ignored", "relative", "home", "home/.local/share/Quillon470/"},
      {"XDG_DATA_HOME empty: ignored", "", "home", "home/.local/share/Quillon470/"},
  };
  for (const DataFolderCase& c : cases) {
    const auto absolute = [&](const std::optional<std::string>& v) -> std::optional<std::string> {
      if (!v || v->empty() || *v == "relative") return v;
      return Under(*v);
    };
    const ScopedEnv xdg("XDG_DATA_HOME", absolute(c.xdgDataHome));
    const ScopedEnv home("HOME", absolute(c.home));
    EXPECT_EQ(UserDataFolder(), Under(c.expected)) << c.what;
    EXPECT_TRUE(fs::is_directory(Under(c.expected))) << c.what;
  }
}

// Without HOME (a service, a cron job) the account's own home is used, never
// a folder such as /tmp that another user could prepare for a root program.
TEST_F(UserFolders, UserDataFolderWithoutHomeIsInTheAccountsHome) {
  const passwd* account = ::getpwuid(::geteuid());
  if (account == nullptr || account->pw_dir == nullptr || account->pw_dir[0] != '/') {
    GTEST_SKIP() << "this account has no home";
  }
  const fs::path expected = fs::path(account->pw_dir) / ".local/share/Quillon470/";
  const bool existedBefore = fs::exists(expected);

  const ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
  const ScopedEnv home("HOME", std::nullopt);
  const std::string folder = UserDataFolder();

  std::error_code ignored;
  if (!existedBefore) fs::remove(expected, ignored);  // only if this test made it (and empty)
  EXPECT_EQ(folder, expected.string());
}

// A folder the environment names that is another user's (root run with a
// user's environment, sudo -E) is passed over, and nothing is made in it:
// folders of root's there would keep that user from writing.
TEST_F(UserFolders, UserDataFolderIsNeverInAnotherUsersFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can own a folder of another user's";
  const uid_t nobody = 65534;
  for (const char* name : {"nobodys", "nobodys-xdg", "nobodys-with-data"}) {
    fs::create_directories(Under(name));
    ASSERT_EQ(::chown(Under(name).c_str(), nobody, nobody), 0);
  }
  fs::create_directories(Under("nobodys-with-data/Quillon470"));  // root's, left by an old run
  const std::vector<DataFolderCase> cases = {
      {"XDG_DATA_HOME another user's", "nobodys-xdg", "home", "home/.local/share/Quillon470/"},
      {"XDG_DATA_HOME in another user's folder", "nobodys/data", "home",
       "home/.local/share/Quillon470/"},
      {"XDG_DATA_HOME another user's, root's data folder in it", "nobodys-with-data", "home",
       "home/.local/share/Quillon470/"},
  };
  for (const DataFolderCase& c : cases) {
    const ScopedEnv xdg("XDG_DATA_HOME", Under(*c.xdgDataHome));
    const ScopedEnv home("HOME", Under(*c.home));
    EXPECT_EQ(UserDataFolder(), Under(c.expected)) << c.what;
  }
  EXPECT_TRUE(fs::is_empty(Under("nobodys")));
  EXPECT_TRUE(fs::is_empty(Under("nobodys-xdg")));
}

// Nobody else may put something in the data folder's way: it is never
// directly in a sticky folder that everyone may write (as /tmp), where
// anyone may claim its name first, nor behind another user's link in such
// a folder. Such a place counts as none, the next is taken, and nothing is
// made there. A folder of one's own inside it is safe: nobody else may
// rename or replace it.
TEST_F(UserFolders, UserDataFolderIsNeverWhereOthersCanDivertIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
  const uid_t nobody = 65534;
  const auto linkOwnedBy = [this](uid_t owner, const std::string& link) {
    fs::create_directory_symlink(Under("ziel"), Under(link));
    ASSERT_EQ(::lchown(Under(link).c_str(), owner, owner), 0);
  };
  fs::create_directories(Under("offen"));
  ::chmod(Under("offen").c_str(), 01777);
  fs::create_directories(Under("offen/eigen"));
  fs::create_directories(Under("ziel"));
  linkOwnedBy(nobody, "offen/daten");
  linkOwnedBy(0, "offen/meins");
  const std::vector<DataFolderCase> cases = {
      {"XDG_DATA_HOME a sticky folder everyone may write", "offen", "home",
       "home/.local/share/Quillon470/"},
      {"XDG_DATA_HOME another user's link in it", "offen/daten", "home",
       "home/.local/share/Quillon470/"},
      {"XDG_DATA_HOME one's own link in it", "offen/meins", "home", "offen/meins/Quillon470/"},
      {"XDG_DATA_HOME one's own folder in it", "offen/eigen", "home", "offen/eigen/Quillon470/"},
  };
  for (const DataFolderCase& c : cases) {
    const ScopedEnv xdg("XDG_DATA_HOME", Under(*c.xdgDataHome));
    const ScopedEnv home("HOME", Under(*c.home));
    EXPECT_EQ(UserDataFolder(), Under(c.expected)) << c.what;
  }
  EXPECT_EQ(tree_.Names("offen"), (std::vector<std::string>{"daten", "eigen", "meins"}));

  // Another user's link planted where the data folder would be.
  fs::remove_all(Under("ziel/Quillon470"));
  linkOwnedBy(nobody, "offen/Quillon470");
  const ScopedEnv xdg("XDG_DATA_HOME", Under("offen"));
  const ScopedEnv home("HOME", Under("home"));
  EXPECT_EQ(UserDataFolder(), Under("home/.local/share/Quillon470/"));
  EXPECT_TRUE(fs::is_empty(Under("ziel")));
}

}  // namespace
}  // namespace q470
