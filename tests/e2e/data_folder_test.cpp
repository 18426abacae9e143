// Whose data folder a fetch uses: the real CLI run as root, as user nobody
// and as a user the system has no account for. Without any data folder
// (another user's link in a sticky folder counts as none) there is no
// archive, the messages name where it would be, and nothing lands in the
// working folder; an image named by its path needs none. Root run with
// another user's environment (sudo -E) leaves nothing of root's in that
// user's home, and the user's next fetch works. These need root: only root
// can become another user.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "support/files.h"
#include "support/other_user.h"
#include "support/run_program.h"
#include "support/sim_process.h"
#include "support/stranger_links.h"
#include "support/temp_folder.h"

namespace q470 {
namespace {

namespace fs = std::filesystem;

const fs::path kZivSession = test::kSessions / "ziv_E3";
const char kSetpriv[] = "/usr/bin/setpriv";
const char kEnv[] = "/usr/bin/env";

const std::string kNoDataFolderHint =
    "Hinweis: Es gibt keinen Datenordner und damit kein Archiv: weder XDG_DATA_HOME noch HOME "
    "noch das Benutzerkonto nennt einen Ordner, der diesem Benutzer gehört.\n";

// A user id the system has no account for, so no home either.
uid_t UserWithoutAccount() {
  for (uid_t uid = 54321; uid < 54400; ++uid) {
    if (::getpwuid(uid) == nullptr) return uid;
  }
  return 0;
}

class DataFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can run the CLI as another user";
    if (!fs::exists(kSetpriv) || !fs::exists(kEnv)) GTEST_SKIP() << "no " << kSetpriv;
    test::InstallProgram("quillon470-cli", dir_ / "program");
  }

  // A folder of the test's that `uid` owns.
  fs::path FolderOf(uid_t uid, const std::string& name) const {
    const fs::path folder = dir_ / name;
    fs::create_directories(folder);
    EXPECT_EQ(::chown(folder.c_str(), uid, uid), 0);
    return folder;
  }

  // The CLI as `uid`, in `workFolder`, with `environment` ("NAME=value", or
  // "-u NAME" words to remove one) instead of the test's data folder.
  test::ProgramResult CliAs(uid_t uid, const fs::path& workFolder,
                            const std::vector<std::string>& environment,
                            const std::vector<std::string>& args) const {
    const std::string id = std::to_string(uid);
    std::vector<std::string> all = {
        "--reuid=" + id, "--regid=" + id, "--clear-groups", kEnv, "-C", workFolder.string(), "-u",
        "XDG_DATA_HOME"};
    all.insert(all.end(), environment.begin(), environment.end());
    all.push_back((dir_ / "program" / "quillon470-cli").string());
    all.insert(all.end(), args.begin(), args.end());
    return test::RunProgram(kSetpriv, all, {"KT470_PORT=" + (dir_ / "no-port").string()});
  }

  const test::TempFolder folder_{"data-folder"};
  const fs::path dir_ = folder_.Root();
};

// No XDG_DATA_HOME, no HOME, no account: the fetch fails at its archive
// step and names the folder the archive would be in, and nothing lands in
// the working folder. The archive cannot be read then.
TEST_F(DataFolder, WithoutAnyDataFolderThereIsNoArchiveAndNothingInTheWorkingFolder) {
  const uid_t user = UserWithoutAccount();
  ASSERT_NE(user, 0u) << "every user id tried has an account";
  ASSERT_EQ(::chown((dir_ / "program").c_str(), user, user), 0);  // ZIVID.txt goes there
  const fs::path work = FolderOf(user, "work");
  const fs::path out = FolderOf(user, "out");
  // A data folder that another user's link leads to counts as none, even
  // where it leads to a folder of the user's own.
  test::MakeStickyOpenFolder(dir_ / "offen");
  const fs::path ownData = FolderOf(user, "eigene-daten");
  ASSERT_TRUE(test::MakeLinkOwnedBy(test::kNobody, ownData.string(), dir_ / "offen" / "daten"));
  for (const std::vector<std::string>& home :
       {std::vector<std::string>{"-u", "HOME"}, std::vector<std::string>{"HOME="},
        std::vector<std::string>{"-u", "HOME",
                                 "XDG_DATA_HOME=" + (dir_ / "offen" / "daten").string()}}) {
    test::SimProcess sim((kZivSession / "memory.txt").string());
    ASSERT_EQ(::chown(sim.DevicePath().c_str(), user, user), 0);
    const auto r =
        CliAs(user, work, home, {"--port", sim.DevicePath(), "/E3", (out / "m.dat").string()});
    EXPECT_EQ(r.exitStatus, 3) << home.back() << r.err;
    EXPECT_EQ(r.err,
              "Fehler: Schreibfehler ~/.local/share/Quillon470/archive\n" + kNoDataFolderHint)
        << home.back();
    EXPECT_TRUE(fs::is_empty(work)) << home.back();
    EXPECT_TRUE(fs::is_empty(ownData)) << home.back();
    fs::remove(out / "m.dat");
  }

  const auto list = CliAs(user, work, {"-u", "HOME"}, {"--archive-list"});
  EXPECT_EQ(list.exitStatus, 3);
  EXPECT_EQ(list.out, "");
  EXPECT_EQ(list.err, "Fehler: Lesefehler ~/.local/share/Quillon470/archive\n" + kNoDataFolderHint);

  const auto latest = CliAs(user, work, {"-u", "HOME"},
                            {"--from-archive", "latest", "/E3", (out / "m.dat").string()});
  EXPECT_EQ(latest.exitStatus, 3);
  EXPECT_EQ(latest.err, list.err);
  EXPECT_FALSE(fs::exists(out / "m.dat"));
  EXPECT_TRUE(fs::is_empty(work));
}

// Installed (in a folder the user may not write) and without any data
// folder, ZIVID.txt has nowhere to go: the message names where it would
// be, never an empty name, and nothing lands in the working folder.
TEST_F(DataFolder, WithoutAnyDataFolderTheMessageNamesWhereZividWouldBe) {
  const uid_t user = UserWithoutAccount();
  ASSERT_NE(user, 0u) << "every user id tried has an account";
  const fs::path work = FolderOf(user, "work");
  const fs::path out = FolderOf(user, "out");
  test::SimProcess sim((kZivSession / "memory.txt").string());
  ASSERT_EQ(::chown(sim.DevicePath().c_str(), user, user), 0);

  const auto r = CliAs(user, work, {"-u", "HOME"},
                       {"--port", sim.DevicePath(), "/E3", (out / "m.dat").string()});

  EXPECT_EQ(r.exitStatus, 3);
  EXPECT_EQ(r.err,
            "Fehler: Schreibfehler ~/.local/share/Quillon470/ZIVID.txt\n" + kNoDataFolderHint);
  EXPECT_TRUE(fs::is_empty(work));
  EXPECT_FALSE(fs::exists(dir_ / "program" / "ZIVID.txt"));
}

// An image named by its path needs no data folder: the user without any
// makes the transfer file from an image that was copied to them.
TEST_F(DataFolder, AnImageNamedByItsPathNeedsNoDataFolder) {
  const uid_t user = UserWithoutAccount();
  ASSERT_NE(user, 0u) << "every user id tried has an account";
  const fs::path rootData = dir_ / "root-data";
  {
    test::SimProcess sim((kZivSession / "memory.txt").string());
    const auto fetched =
        test::RunProgram((dir_ / "program" / "quillon470-cli").string(),
                         {"--port", sim.DevicePath(), "/E3", (dir_ / "fetched.dat").string()},
                         {"XDG_DATA_HOME=" + rootData.string()});
    ASSERT_EQ(fetched.exitStatus, 0) << fetched.err;
  }
  const fs::path images = FolderOf(user, "bilder");
  for (const auto& entry : fs::directory_iterator(rootData / "Quillon470" / "archive"))
    fs::copy_file(entry.path(), images / "kopie.kt470.txt");
  ASSERT_EQ(::chown((images / "kopie.kt470.txt").c_str(), user, user), 0);
  const fs::path work = FolderOf(user, "work");
  const fs::path out = FolderOf(user, "out");

  const auto r = CliAs(
      user, work, {"-u", "HOME"},
      {"--from-archive", (images / "kopie.kt470.txt").string(), "/E3", (out / "m.dat").string()});

  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(test::ReadFile(out / "m.dat"), test::ReadFile(dir_ / "fetched.dat"));
  EXPECT_TRUE(fs::is_empty(work));
}

// Everything under `folder` (itself too) that root owns.
std::vector<std::string> OwnedByRoot(const fs::path& folder) {
  std::vector<std::string> owned;
  struct stat info {};
  if (::lstat(folder.c_str(), &info) == 0 && info.st_uid == 0) owned.push_back(folder.string());
  std::error_code ec;
  for (const auto& entry : fs::recursive_directory_iterator(folder, ec)) {
    if (::lstat(entry.path().c_str(), &info) == 0 && info.st_uid == 0)
      owned.push_back(entry.path().string());
  }
  return owned;
}

// The images in root's own archive.
std::vector<fs::path> RootsImages(const fs::path& archive) {
  std::vector<fs::path> images;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(archive, ec)) images.push_back(entry.path());
  return images;
}

// sudo -E: root with the HOME of user nobody. Root's fetch keeps its image
// in root's own data folder (removed again here), nothing under nobody's
// home becomes root's, and nobody's own fetch afterwards works.
TEST_F(DataFolder, RootWithAUsersHomeLeavesNothingOfRootsThere) {
  const passwd* rootAccount = ::getpwuid(0);
  ASSERT_TRUE(rootAccount != nullptr && rootAccount->pw_dir != nullptr);
  const fs::path rootData = fs::path(rootAccount->pw_dir) / ".local/share/Quillon470";
  const fs::path rootArchive = rootData / "archive";
  // Folders of root's the test may make, innermost last: removed if it did.
  std::vector<fs::path> madeByTest;
  for (fs::path f = rootArchive; !fs::exists(f); f = f.parent_path())
    madeByTest.insert(madeByTest.begin(), f);
  const std::vector<fs::path> rootsBefore = RootsImages(rootArchive);
  if (rootsBefore.size() >= 199) GTEST_SKIP() << "a fetch here would prune root's own archive";

  const uid_t nobody = test::kNobody;
  const fs::path home = FolderOf(nobody, "home");
  const fs::path out = FolderOf(nobody, "out");
  test::SimProcess sim((kZivSession / "memory.txt").string());
  ASSERT_EQ(::chown(sim.DevicePath().c_str(), nobody, nobody), 0);

  const auto asRoot = CliAs(0, out, {"HOME=" + home.string()},
                            {"--port", sim.DevicePath(), "/E3", (dir_ / "root.dat").string()});
  EXPECT_EQ(asRoot.exitStatus, 0) << asRoot.err;
  std::vector<fs::path> rootsAfter = RootsImages(rootArchive);
  for (const fs::path& image : rootsAfter) {
    if (std::find(rootsBefore.begin(), rootsBefore.end(), image) == rootsBefore.end())
      fs::remove(image);
  }
  for (auto f = madeByTest.rbegin(); f != madeByTest.rend(); ++f) {
    std::error_code notEmpty;
    fs::remove(*f, notEmpty);
  }
  EXPECT_EQ(rootsAfter.size(), rootsBefore.size() + 1) << "root's image is in root's archive";
  EXPECT_EQ(OwnedByRoot(home), std::vector<std::string>{});

  const auto asNobody = CliAs(nobody, out, {"HOME=" + home.string()},
                              {"--port", sim.DevicePath(), "/E3", (out / "mess.dat").string()});
  EXPECT_EQ(asNobody.exitStatus, 0) << asNobody.err;
  EXPECT_TRUE(fs::exists(out / "mess.dat"));
  EXPECT_EQ(RootsImages(home / ".local/share/Quillon470/archive").size(), 1u);
  EXPECT_TRUE(fs::exists(home / ".local/share/Quillon470/ZIVID.txt"));
  EXPECT_EQ(OwnedByRoot(home), std::vector<std::string>{});
}

}  // namespace
}  // namespace q470
