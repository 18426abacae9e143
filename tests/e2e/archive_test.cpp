// The archive as a user meets it: the real programs, each test with a data
// folder of its own. Every fetch keeps an image of the device; the three
// file types made again from it are the files the fetches saved, on the
// day of the fetch; kt470-sim plays it as the device; a damaged image is
// never used; the newest 200 stay, and a failed fetch deletes none.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "export/device_image_file.h"
#include "export/image_writer.h"
#include "support/files.h"
#include "support/image_files.h"
#include "support/param_name.h"
#include "support/run_program.h"
#include "support/sim_process.h"
#include "support/temp_folder.h"
#include "support/trace_reader.h"
#include "archive_cli.h"

namespace q470 {
namespace {

namespace fs = std::filesystem;

using test::ReadFile;
using test::WriteFile;

const fs::path kZivSession = test::kSessions / "ziv_E3";
const std::vector<std::string> kFetchSwitches = {"/E", "/E2", "/E3"};

// Every device session, every file type: fetched directly, then made again
// from the image of one of the fetches, without the device.
class RemadeFiles : public Archive, public ::testing::WithParamInterface<std::string> {};

TEST_P(RemadeFiles, AreTheFilesTheFetchesSaved) {
  const fs::path session = test::kSessions / GetParam();
  std::vector<std::string> simOptions;
  for (const std::string& line : test::ReadLines(session / "params.txt")) {
    if (line.rfind("sim ", 0) != 0) continue;
    std::istringstream words(line.substr(4));
    for (std::string word; words >> word;) simOptions.push_back(word);
  }
  for (const std::string& type : kFetchSwitches) {
    // Each reads the whole device: the simulator's faults count its requests.
    test::SimProcess sim((session / "memory.txt").string(), simOptions);
    const auto r = Fetch(sim, type, Out("direct" + type.substr(1)), {"--full"});
    ASSERT_EQ(r.exitStatus, 0) << type << r.err;
  }
  ASSERT_EQ(Images().size(), 3u);
  fs::remove(dir_ / "program" / "ZIVID.txt");

  const std::string oldest = (ArchiveFolder() / Images().front()).string();
  for (const std::string& image : {std::string("latest"), oldest}) {
    for (const std::string& type : kFetchSwitches) {
      const std::string remade = Out("remade" + type.substr(1));
      const auto r = Cli({"--from-archive", image, type, remade});
      EXPECT_EQ(r.exitStatus, 0) << image << " " << type << r.err;
      EXPECT_EQ(r.out, "Fertig\n");
      EXPECT_EQ(ReadFile(remade), ReadFile(Out("direct" + type.substr(1)))) << image << type;
    }
  }
  EXPECT_FALSE(fs::exists(dir_ / "program" / "ZIVID.txt")) << "a file made again writes no ZIVID";
  EXPECT_EQ(Images().size(), 3u) << "a file made again keeps no image";
}

INSTANTIATE_TEST_SUITE_P(Sessions, RemadeFiles,
                         ::testing::Values("ziv_E3", "csv_refused_block", "kompatibel_E"),
                         [](const auto& info) { return test::ParamName(info.param); });

TEST_F(Archive, AnImageFromAnotherDayGivesThatDaysHeader) {
  {
    test::SimProcess sim((kZivSession / "memory.txt").string());
    ASSERT_EQ(Fetch(sim, "/E3", Out("today.dat")).exitStatus, 0);
  }
  DeviceImage image;
  ASSERT_EQ(ReadImageFile((ArchiveFolder() / Images().front()).string(), image), ImageRead::Ok);
  image.Fetched = FetchTime{Date{2001, 2, 3}, 23, 59, 58};
  const std::string earlier = Out("earlier.kt470.txt");
  ASSERT_TRUE(test::SaveImageFile(earlier, image));

  const auto r = Cli({"--from-archive", earlier, "/E3", Out("remade.dat")});
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  std::string expected = ReadFile(kZivSession / "expected" / "mess.dat");
  expected.replace(expected.find("@HEUTE@"), 7, "2001-02-03");
  EXPECT_EQ(ReadFile(Out("remade.dat")), expected);
}

TEST_F(Archive, ImagesAreReadableByTheUserAlone) {
  {
    test::SimProcess sim((kZivSession / "memory.txt").string());
    ASSERT_EQ(Fetch(sim, "/E3", Out("mess.dat")).exitStatus, 0);
  }
  ASSERT_EQ(Images().size(), 1u);
  struct stat folder {};
  struct stat image {};
  ASSERT_EQ(::stat(ArchiveFolder().c_str(), &folder), 0);
  ASSERT_EQ(::stat((ArchiveFolder() / Images().front()).c_str(), &image), 0);
  EXPECT_EQ(folder.st_mode & 07777, 0700u);
  EXPECT_EQ(image.st_mode & 07777, 0600u);
  // The name sorts by time and says which device.
  EXPECT_EQ(Images().front().substr(15), "-ZIV_KT470_0012345.kt470.txt");
}

// The image goes to disk as the device answers, not into memory to be
// written at the end: in the middle of a large fetch its temporary file in
// the archive already holds the records answered so far, all but what one
// piece of writing (64 KiB, under 800 records) gathers.
TEST_F(Archive, TheImageIsOnDiskWhileTheFetchRuns) {
  constexpr long kRecords = 4000;
  constexpr long kAnswered = 3000;
  WriteFile(Out("memory.txt"), test::MemoryWithRecords(kZivSession / "memory.txt", kRecords));
  test::SimProcess sim(Out("memory.txt"));
  const test::StartedProgram cli = test::StartProgram(
      (dir_ / "program" / "quillon470-cli").string(),
      {"--port", sim.DevicePath(), "--trace", "/dev/stdout", "/E3", Out("mess.dat")},
      {"XDG_DATA_HOME=" + (dir_ / "data").string()});
  ASSERT_GT(cli.pid, 0);
  test::TraceReader trace(cli.out);

  const bool answered = trace.WaitForRecordRequest(kAnswered);
  // The fetch waits here for the test to read on: what is on disk now.
  long recordsOnDisk = 0;
  std::error_code missing;
  for (const auto& entry : fs::directory_iterator(ArchiveFolder(), missing)) {
    if (entry.path().filename().string().rfind(".q470-", 0) != 0) continue;
    std::istringstream lines(ReadFile(entry.path()));
    for (std::string line; std::getline(lines, line);)
      recordsOnDisk += line.rfind("record ", 0) == 0;
  }
  trace.ReadToEnd();
  const int status = test::WaitForExit(cli.pid);
  ::close(cli.out);
  ::close(cli.err);

  ASSERT_TRUE(answered) << "the fetch ended before record " << kAnswered;
  EXPECT_GE(recordsOnDisk, kAnswered - 800);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(Images().size(), 1u);
}

TEST_F(Archive, NoArchiveKeepsNoImage) {
  test::SimProcess sim((kZivSession / "memory.txt").string());
  const auto r = Fetch(sim, "/E3", Out("mess.dat"), {"--no-archive"});
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_TRUE(Images().empty());
}

TEST_F(Archive, AFetchWhoseSaveFailsKeepsItsImage) {
  test::SimProcess sim((kZivSession / "memory.txt").string());
  const std::string unwritable = Out("fehlt/mess.dat");
  const auto r = Fetch(sim, "/E3", unwritable);
  EXPECT_EQ(r.exitStatus, 3);
  EXPECT_EQ(r.err, "Fehler: Schreibfehler " + unwritable + "\n");
  EXPECT_EQ(Images().size(), 1u);
}

// A damaged image is refused as a whole: exit 3, "Lesefehler" and its name,
// and the target stays as it was.
TEST_F(Archive, ADamagedImageWritesNothing) {
  {
    test::SimProcess sim((kZivSession / "memory.txt").string());
    ASSERT_EQ(Fetch(sim, "/E3", Out("mess.dat")).exitStatus, 0);
  }
  const std::string good = ReadFile(ArchiveFolder() / Images().front());
  std::string changed = good;
  changed[good.find("record ") + 20] ^= 0x01;
  const struct {
    std::string what;
    std::string bytes;  // none: the file is missing
    bool present;
  } cases[] = {
      {"cut in half", good.substr(0, good.size() / 2), true},
      {"cut before its checksum", good.substr(0, good.rfind("crc32")), true},
      {"one byte changed", changed, true},
      {"more after its end", good + "record 0612412241800\r\n", true},
      {"empty", "", true},
      {"missing", "", false},
  };
  for (const auto& c : cases) {
    const std::string image = Out("image.kt470.txt");
    fs::remove(image);
    if (c.present) WriteFile(image, c.bytes);
    for (const std::string& target : {Out("new.dat"), Out("old.dat")}) {
      WriteFile(Out("old.dat"), "voriger Stand\r\n");
      fs::remove(Out("new.dat"));
      const auto r = Cli({"--from-archive", image, "/E3", target});
      EXPECT_EQ(r.exitStatus, 3) << c.what;
      EXPECT_EQ(r.err, "Fehler: Lesefehler " + image + "\n") << c.what;
      EXPECT_EQ(r.out, "") << c.what;
      EXPECT_FALSE(fs::exists(Out("new.dat"))) << c.what;
      EXPECT_EQ(ReadFile(Out("old.dat")), "voriger Stand\r\n") << c.what;
    }
  }
}

TEST_F(Archive, LatestWithoutAnyImageIsALesefehler) {
  const auto r = Cli({"--from-archive", "latest", "/E", Out("mess.dat")});
  EXPECT_EQ(r.exitStatus, 3);
  EXPECT_EQ(r.err.rfind("Fehler: Lesefehler ", 0), 0u) << r.err;
  EXPECT_FALSE(fs::exists(Out("mess.dat")));
}

TEST_F(Archive, FromArchiveNeedsAFetchSwitchAndAFile) {
  for (const std::vector<std::string>& parameters :
       {std::vector<std::string>{"/E3"}, {"/S", "kunden.dat"}, {Out("mess.dat")}}) {
    std::vector<std::string> args = {"--from-archive", "latest"};
    args.insert(args.end(), parameters.begin(), parameters.end());
    EXPECT_EQ(Cli(args).exitStatus, 64) << parameters.front();
  }
}

// The simulator playing an image is the device that was fetched: the same
// commands, the same answers, the same file.
TEST_F(Archive, TheSimulatorPlayingAnImageGivesTheSameFetch) {
  std::vector<std::string> deviceLog;
  {
    test::SimProcess sim((kZivSession / "memory.txt").string());
    ASSERT_EQ(Fetch(sim, "/E3", Out("device.dat")).exitStatus, 0);
    deviceLog = sim.Log();
  }
  const std::string image = (ArchiveFolder() / Images().front()).string();
  test::SimProcess sim(image);
  // Asked everything, as the first fetch was: not only what is new.
  ASSERT_EQ(Fetch(sim, "/E3", Out("played.dat"), {"--full"}).exitStatus, 0);
  EXPECT_EQ(sim.Log(), deviceLog);
  EXPECT_EQ(ReadFile(Out("played.dat")), ReadFile(Out("device.dat")));

  // And the image of that fetch holds what the first one did.
  ASSERT_EQ(Images().size(), 2u);
  DeviceImage first, second;
  ASSERT_EQ(ReadImageFile(image, first), ImageRead::Ok);
  ASSERT_EQ(ReadImageFile((ArchiveFolder() / Images().back()).string(), second), ImageRead::Ok);
  second.Fetched = first.Fetched;
  EXPECT_EQ(ImageText(second), ImageText(first));
}

TEST_F(Archive, ListShowsEveryImageNewestFirst) {
  const auto empty = Cli({"--archive-list"});
  EXPECT_EQ(empty.exitStatus, 0);
  EXPECT_EQ(empty.out, "");
  {
    test::SimProcess sim((kZivSession / "memory.txt").string());
    ASSERT_EQ(Fetch(sim, "/E3", Out("1.dat")).exitStatus, 0);
    ASSERT_EQ(Fetch(sim, "/E3", Out("2.dat")).exitStatus, 0);
  }
  const auto r = Cli({"--archive-list"});
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  const std::vector<std::string> images = Images();
  ASSERT_EQ(images.size(), 2u);
  const std::string date = test::Today();
  std::istringstream lines(r.out);
  for (auto image = images.rbegin(); image != images.rend(); ++image) {
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line.substr(0, 11), date + " ") << line;
    EXPECT_EQ(line.substr(19),
              "\tKT470 V2.10 SN 12345\t9\t2\t" + (ArchiveFolder() / *image).string());
  }
  std::string more;
  EXPECT_FALSE(std::getline(lines, more)) << more;
}

// 201 images are there (names as the archive gives them); a fetch that
// fails deletes none, the next good one leaves the newest 200.
TEST_F(Archive, KeepsTheNewest200AndAFailedFetchDeletesNone) {
  fs::create_directories(ArchiveFolder());
  for (int i = 0; i < 201; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "20000101-%06d-ZIV.kt470.txt", i);
    WriteFile(ArchiveFolder() / name, "old");
  }
  WriteFile(ArchiveFolder() / "notes.txt", "not an image");
  {
    test::SimProcess sim((kZivSession / "memory.txt").string(), {"--no-answer", "R302:3"});
    EXPECT_EQ(Fetch(sim, "/E3", Out("mess.dat")).exitStatus, 1);
  }
  EXPECT_EQ(Images().size(), 202u);
  {
    test::SimProcess sim((kZivSession / "memory.txt").string());
    EXPECT_EQ(Fetch(sim, "/E3", Out("mess.dat")).exitStatus, 0);
  }
  const std::vector<std::string> left = Images();
  ASSERT_EQ(left.size(), 201u);  // 200 images and the notes
  EXPECT_EQ(left.front(), "20000101-000002-ZIV.kt470.txt");
  EXPECT_EQ(left[199].substr(0, 8),
            test::Today().substr(0, 4) + test::Today().substr(5, 2) + test::Today().substr(8, 2));
  EXPECT_EQ(left.back(), "notes.txt");
}

// A damaged image among good ones: the good ones are listed, the damaged
// one is named on standard error, and the list ends with 3, never 0.
TEST_F(Archive, ListWithADamagedImageEndsWith3) {
  {
    test::SimProcess sim((kZivSession / "memory.txt").string());
    ASSERT_EQ(Fetch(sim, "/E3", Out("mess.dat")).exitStatus, 0);
  }
  const std::string good = (ArchiveFolder() / Images().front()).string();
  const fs::path damaged = ArchiveFolder() / "20000101-000000-ZIV.kt470.txt";
  WriteFile(damaged, ReadFile(good).substr(0, 100));
  const auto r = Cli({"--archive-list"});
  EXPECT_EQ(r.exitStatus, 3);
  EXPECT_EQ(r.out.substr(19), "\tKT470 V2.10 SN 12345\t9\t2\t" + good + "\n");
  EXPECT_EQ(r.err, "Fehler: Lesefehler " + damaged.string() + "\n");
}

// The user's own copies, named almost like images, one dated later than
// any image and one earlier: they are not listed, not taken as latest and
// not deleted when the archive keeps its newest 200.
TEST_F(Archive, AUsersCopyNamedAlmostLikeAnImageIsNeverListedTakenOrDeleted) {
  fs::create_directories(ArchiveFolder());
  for (int i = 0; i < 200; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "20000101-%06d-ZIV.kt470.txt", i);
    WriteFile(ArchiveFolder() / name, "old");
  }
  const std::vector<std::string> copies = {"19990101-000000-ZIV - Kopie.kt470.txt",
                                           "20240507-040322_Kopie.kt470.txt",
                                           "29991231-235959-Kopie (2).kt470.txt"};
  for (const std::string& copy : copies) WriteFile(ArchiveFolder() / copy, "meine Kopie");
  {
    test::SimProcess sim((kZivSession / "memory.txt").string());
    ASSERT_EQ(Fetch(sim, "/E3", Out("mess.dat")).exitStatus, 0);
  }
  for (const std::string& copy : copies) {
    EXPECT_EQ(ReadFile(ArchiveFolder() / copy), "meine Kopie") << copy;
  }
  EXPECT_EQ(Images().size(), 200u + copies.size());

  const auto latest = Cli({"--from-archive", "latest", "/E3", Out("remade.dat")});
  EXPECT_EQ(latest.exitStatus, 0) << latest.err;
  EXPECT_EQ(ReadFile(Out("remade.dat")), ReadFile(Out("mess.dat")));

  // The 199 old ones are named on standard error (they say "old"); the
  // copies are not named at all.
  const auto list = Cli({"--archive-list"});
  EXPECT_EQ(list.exitStatus, 3);
  EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 1) << list.out;
  for (const std::string& copy : copies) {
    EXPECT_EQ(list.out.find(copy), std::string::npos) << copy;
    EXPECT_EQ(list.err.find(copy), std::string::npos) << copy;
  }
}

// Fetches at the same moment from devices that name themselves alike (two
// adapters of one office) keep an image each: a name is claimed in one
// step, never taken over from the fetch that got there first.
TEST_F(Archive, FetchesAtTheSameTimeKeepAnImageEach) {
  const test::SimProcess first((kZivSession / "memory.txt").string());
  const test::SimProcess second((kZivSession / "memory.txt").string());
  constexpr int kRounds = 5;
  for (int round = 0; round < kRounds; ++round) {
    test::ProgramResult other;
    std::thread alongside([&] { other = Fetch(second, "/E3", Out("second.dat")); });
    const test::ProgramResult one = Fetch(first, "/E3", Out("first.dat"));
    alongside.join();
    ASSERT_EQ(one.exitStatus, 0) << one.err;
    ASSERT_EQ(other.exitStatus, 0) << other.err;
  }
  const std::vector<std::string> images = Images();
  EXPECT_EQ(images.size(), 2u * kRounds);
  for (const std::string& name : images) EXPECT_EQ(name.find(".q470-"), std::string::npos);
}

}  // namespace
}  // namespace q470
