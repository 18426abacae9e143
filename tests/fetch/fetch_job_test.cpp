// The fetch against a simulated KT470 on a pseudo-terminal: the commands in
// their order, the status texts, what is kept of the replies, and what is
// saved (or not) when the device or the disk fails.
#include "fetch/fetch_job.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/app_core.h"
#include "device/byte_trace.h"
#include "support/files.h"
#include "support/recording_host.h"
#include "support/sim_process.h"
#include "support/temp_folder.h"

namespace q470 {
namespace {

namespace fs = std::filesystem;

using test::ReadFile;
using test::WriteFile;

// A customer record as the device stores it: number 16, SourceNo 2, name 24.
std::string Customer(const std::string& number, const std::string& sourceNo,
                     const std::string& name) {
  // The number is padded with spaces to 16 characters, so it must be at most 16 long; then come
  // the two-character SourceNo and the name, and the whole is padded to 42. For example, "4711", "
  // 3" and "Meier Hans" give 16 + 2 + 10 = 28 characters and then 14 spaces.
  std::string r = number + std::string(16 - number.size(), ' ') + sourceNo + name;
  r.resize(42, ' ');
  return "customer " + r;
}

// A type-5 record: date-time, then 205, 250 and 310 in their fields.
std::string Type5(const std::string& customerRef = "") {
  // customerRef goes in front of the date-time, so kSmallDevice's first record carries "0001\"
  // there and its second carries nothing.
  return "record " + customerRef + "0512403071430205  250  310";
}

class FetchJob : public ::testing::Test {
 protected:
  // The core is given dir_/program/ as its program folder, so that folder must exist before a
  // fetch can write ZIVID.txt into it.
  void SetUp() override { fs::create_directories(dir_ / "program"); }
  void TearDown() override {
    // The core is released before the simulated device it was pointed at, and both go before the
    // folder members are destroyed.
    app_.reset();
    sim_.reset();
    // Owner rights are added back on dir_ before folder_, the first member declared, is destroyed
    // last.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
  }

  // Starts the device with this memory and makes the window's core for it.
  void StartDevice(const std::vector<std::string>& memory, std::vector<std::string> simArgs = {}) {
    // Each memory entry becomes one line of memory.txt, which the simulator is started with;
    // simArgs add options such as "--no-answer" or "--measured".
    std::string text;
    for (const auto& line : memory) text += line + "\n";
    WriteFile(dir_ / "memory.txt", text);
    sim_ = std::make_unique<test::SimProcess>((dir_ / "memory.txt").string(), std::move(simArgs));
    // The device path is copied into the lookup lambda, so the lookup keeps naming this device
    // even after a later StartDevice replaces sim_.
    const std::string path = sim_->DevicePath();
    app_ = std::make_unique<AppCore>(
        host_,
        [path] {
          return PortLookup{1, path, false};
        },
        (dir_ / "program").string() + "/");
    // The host's tick calls through this, so after a second StartDevice it reaches the new core
    // and not the released one.
    host_.onTick = [this] { app_->OnTick(); };
  }

  // An empty name clears target_ and passes an empty string; any other name is placed under dir_
  // and remembered so that tests can read the saved file.
  Outcome Fetch(FileType type = FileType::Ziv, const std::string& name = "mess.dat") {
    target_ = name.empty() ? fs::path() : dir_ / name;
    // value() requires RunFetch to give an outcome, so a fetch that yields none fails the test
    // here.
    return app_->RunFetch(name.empty() ? std::string() : target_.string(), type).value();
  }

  // The commands the simulated device received, oldest first.
  std::vector<std::string> Commands() const { return sim_->Log(); }
  std::string Zivid() const { return ReadFile(dir_ / "program" / "ZIVID.txt"); }

  // folder_ must be declared before dir_, because dir_ is initialised from folder_.Root().
  const test::TempFolder folder_{"fetch"};
  const fs::path dir_ = folder_.Root();
  fs::path target_;
  test::RecordingHost host_;
  std::unique_ptr<test::SimProcess> sim_;
  std::unique_ptr<AppCore> app_;
};

// A device with an identity, a ZIV id, two fuels, three customers and two type-5 records, the
// first of which carries a customer reference.
const std::vector<std::string> kSmallDevice = {
    "R004 KT470 V2.10",
    "R212 ZIV4711",
    "fuel 10;Erdgas E",
    "fuel 20;Heiz\xF6l EL",
    Customer("4711", " 3", "Meier Hans"),
    Customer("0815", "12", "Schulze"),
    Customer("  42  ", " 1", "Kurz"),
    Type5("0001\\"),
    Type5(),
};

TEST_F(FetchJob, ReadsEverythingInOrderAndSaves) {
  StartDevice(kSmallDevice);
  Fetch();

  // There are two fuels (R40101, R40102), three customers with five-digit indexes (R30300000 to 2)
  // and two records whose index is right-aligned in five places ("R302    0").
  EXPECT_EQ(Commands(),
            (std::vector<std::string>{"R004", "R002", "R212", "R402", "R40101", "R40102",
                                      "J3688128997", "R301", "R30300000", "R30300001", "R30300002",
                                      "R302    0", "R302    1"}));
  EXPECT_EQ(host_.statuses,
            (std::vector<std::string>{"Starten", "Brennstoffe 1", "Brennstoffe 2", "Lesen",
                                      "Kundennr 0", "Kundennr 1", "Kundennr 2", "Messdaten 0",
                                      "Messdaten 1", "Fertig"}));
  EXPECT_TRUE(host_.boxes.empty());
  EXPECT_FALSE(host_.busy);
  // Each test that shows a fetch ending also checks here that the serial link is no longer ready.
  EXPECT_FALSE(app_->Link.Serial.Ready) << "the port must be released after the job";

  EXPECT_EQ(Zivid(), "ZIV4711\r\n");
  const std::string saved = ReadFile(target_);
  EXPECT_EQ(saved.substr(0, 13), "00000002.02\r\n");
  EXPECT_NE(saved.find("53000014711\r\n"), std::string::npos);
  // The last CR LF sits exactly two characters before the end, so the file ends in CR LF.
  EXPECT_EQ(saved.size() - 2, saved.rfind("\r\n")) << "every line ends in CR LF";
}

TEST_F(FetchJob, FileTypeChoosesTheList) {
  StartDevice(kSmallDevice);
  // In the Kompatibel list only the first record carries customer 4711 and SourceNo 3; the record
  // without a reference leaves those fields empty.
  Fetch(FileType::Kompatibel, "k.dat");
  EXPECT_EQ(ReadFile(target_),
            "4711;;3;20240307;1430;;;;;;20,5;;250;;;;;;;;;;;310;;;;;;;;;;;;;;\r\n"
            ";;;20240307;1430;;;;;;20,5;;250;;;;;;;;;;;310;;;;;;;;;;;;;;\r\n");
  // Any item past the first two of RG1 is CSV.
  for (int item : {2, 5}) {
    // Each item gets its own file, so target_ points at the file just written and the same device
    // answers a second and a third fetch.
    Fetch(FileTypeOfItem(item), "c" + std::to_string(item) + ".dat");
    EXPECT_EQ(ReadFile(target_),
              "5;4711;;3;20240307;1430;20,5;250;\r\n"
              "5;;;;20240307;1430;20,5;250;\r\n");
  }
}

TEST_F(FetchJob, NoMoreFuelsAreAskedThanTheTableHolds) {
  // The device reports 20 fuels, so the loop fills indexes 1 to 20 with "fuel i;Fi".
  std::vector<std::string> memory = {"R402 20;x"};
  for (int i = 1; i <= 20; ++i)
    memory.push_back("fuel " + std::to_string(i) + ";F" + std::to_string(i));
  // memory[1] is fuel 1 with a 70-character name; memory[2] is fuel 2 with a code and no name.
  memory[1] = "fuel 1;" + std::string(70, 'N');
  memory[2] = "fuel 2";  // only two fields in the reply: code and no name
  StartDevice(memory);
  Fetch();

  const auto commands = Commands();
  EXPECT_EQ(std::count_if(commands.begin(), commands.end(),
                          [](const std::string& c) { return c.rfind("R401", 0) == 0; }),
            16);
  // R004, R002, R212 and R402 take indexes 0 to 3, so R40101 is at 4 and the sixteenth fuel,
  // R40116, is at 19. This shows the asking stops at 16 although the device reports 20.
  EXPECT_EQ(commands[19], "R40116");
}

TEST_F(FetchJob, AFuelCountThatIsNoNumberReadsNoFuel) {
  // "viele" is no number, so no fuel is asked for and the fetch still ends with Fertig.
  StartDevice({"R402 viele", "fuel 1;A"});
  Fetch();
  for (const auto& c : Commands()) EXPECT_NE(c.rfind("R401", 0), 0u) << c;
  EXPECT_EQ(host_.LastStatus(), "Fertig");
}

TEST_F(FetchJob, CustomerReadingEndsAtTheFirstRefusal) {
  // The first five digits of the R301 reply count the records (here 0) and the next five count the
  // customers (here 3), yet only customer 0 is stored. Index 1 is refused once, and index 2 is
  // never asked.
  StartDevice({Customer("4711", " 3", "A"), "R301 000000000300997"});
  Fetch();
  const auto commands = Commands();
  EXPECT_EQ(std::count(commands.begin(), commands.end(), "R30300001"), 1);
  EXPECT_EQ(std::count(commands.begin(), commands.end(), "R30300002"), 0);
  EXPECT_EQ(host_.LastStatus(), "Fertig");
}

TEST_F(FetchJob, NoMoreCustomersAreReadThanTheTableHolds) {
  // 02000 customers are reported but 1005 are stored; asking ends at index 1000, so at most 1001
  // customers are read.
  std::vector<std::string> memory = {"R301 000000200000000"};
  for (int i = 0; i < 1005; ++i) memory.push_back(Customer(std::to_string(i), " 1", "K"));
  StartDevice(memory);
  Fetch();
  const auto commands = Commands();
  EXPECT_EQ(commands.back(), "R30301000");
  EXPECT_EQ(host_.LastStatus(), "Fertig");
}

TEST_F(FetchJob, WithoutRecordsTheZivFileHasOnlyItsHeaderAndTheOthersAreEmpty) {
  // Without an id in the R212 reply, ZIVID.txt gets "Nicht vorhanden" padded with spaces.
  StartDevice({"R212"});
  Fetch(FileType::Ziv, "z.dat");
  EXPECT_EQ(Zivid(), "Nicht vorhanden    \r\n");
  for (const auto& c : Commands()) EXPECT_NE(c.rfind("R302", 0), 0u) << c;
  const std::string ziv = ReadFile(target_);
  // A Ziv file with no records still has five lines; the Kompatibel and CSV files are left empty.
  EXPECT_EQ(std::count(ziv.begin(), ziv.end(), '\n'), 5);
  Fetch(FileType::Kompatibel, "k.dat");
  EXPECT_EQ(fs::file_size(target_), 0u);
  Fetch(FileType::Csv, "c.dat");
  EXPECT_EQ(fs::file_size(target_), 0u);
}

TEST_F(FetchJob, ARefusedRecordIndexLeavesNoEmptyBlockBehind) {
  // The device counts three records but has only one.
  StartDevice({Type5(), "R301 000030000000000"});
  Fetch();
  const std::string ziv = ReadFile(target_);
  EXPECT_EQ(ziv.find("53000002"), std::string::npos) << ziv;
  // The search starts at size - 3, which skips the closing CR LF and finds the one before it;
  // adding 2 gives the start of the last line.
  const std::size_t lastLine = ziv.rfind("\r\n", ziv.size() - 3) + 2;
  EXPECT_EQ(ziv.substr(lastLine, 7), "5356070") << "the file ends with the record's block";
  EXPECT_NE(ziv.find("53000001\r\n"), std::string::npos);
  const auto commands = Commands();
  EXPECT_EQ(commands.back(), "R302    1");
  EXPECT_EQ(host_.LastStatus(), "Fertig");
}

TEST_F(FetchJob, AnEmptyRecordGoesToTheWriterAndReadingGoesOn) {
  // "record " has nothing after its prefix, so the first reply is an empty record.
  StartDevice({"record ", Type5()});
  Fetch();
  const auto commands = Commands();
  EXPECT_EQ(commands.back(), "R302    1");
  // The empty record is rejected, so the type-5 record takes block number 1.
  const std::string ziv = ReadFile(target_);
  EXPECT_NE(ziv.find("53000001\r\n53560000\r\n"), std::string::npos) << ziv;
  EXPECT_EQ(ziv.find("53000002"), std::string::npos);
}

// A device that stops answering at some command: the fetch ends "Fehler",
// saves nothing, leaves an existing transfer file alone, and sends nothing
// after the silent command.
struct SilentCase {
  // The part before any ':' is the command the device stays silent at; zividWritten says whether
  // the R212 reply came before that silence.
  std::string command;
  bool zividWritten;
};
// Makes failure messages name a case by its command.
void PrintTo(const SilentCase& c, std::ostream* os) { *os << c.command; }

class SilentDevice : public FetchJob, public ::testing::WithParamInterface<SilentCase> {};

TEST_P(SilentDevice, EndsWithFehlerAndSavesNothing) {
  const SilentCase& c = GetParam();
  std::vector<std::string> memory = kSmallDevice;
  // A record and three 120-character blocks are added, so that the R305 case has data to fall
  // silent on.
  memory.push_back("record 1412403071430000" + std::string(80, ' '));
  memory.push_back("block 0 " + std::string(120, '1'));
  memory.push_back("block 1 " + std::string(120, '2'));
  memory.push_back("block 2 " + std::string(120, '3'));
  StartDevice(memory, {"--no-answer", c.command});
  // The transfer file must keep this content, since a silent device saves nothing.
  WriteFile(dir_ / "mess.dat", "old content\r\n");
  const Outcome outcome = Fetch();

  EXPECT_EQ(host_.boxes, (std::vector<std::string>{"Informationen: Keine Antwort vom KT470"}));
  EXPECT_EQ(host_.LastStatus(), "Fehler");
  EXPECT_EQ(outcome.Status, ExitStatus::NoAnswer);
  EXPECT_EQ(ReadFile(target_), "old content\r\n");
  // ZIVID.txt is written from the R212 reply, so only a device silent at R004, which comes before
  // R212, leaves it unwritten.
  EXPECT_EQ(fs::exists(dir_ / "program" / "ZIVID.txt"), c.zividWritten);
  const auto commands = Commands();
  ASSERT_FALSE(commands.empty());
  // "R305:2" gives "R305"; a command without ':' is kept whole, because find returns npos and
  // substr takes everything.
  const std::string silent = c.command.substr(0, c.command.find(':'));
  EXPECT_EQ(commands.back().rfind(silent, 0), 0u) << "nothing is sent after the silent command";
  EXPECT_FALSE(app_->Link.Serial.Ready);
}

// Test names may not hold ':', so "R305:2" becomes R305_2.
INSTANTIATE_TEST_SUITE_P(Commands, SilentDevice,
                         ::testing::Values(SilentCase{"R004", false}, SilentCase{"R401", true},
                                           SilentCase{"R303", true}, SilentCase{"R302", true},
                                           SilentCase{"R305:2", true}),
                         [](const auto& info) {
                           std::string name = info.param.command;
                           std::replace(name.begin(), name.end(), ':', '_');
                           return name;
                         });

TEST_F(FetchJob, AnUnwritableTargetFolderShowsSchreibfehlerAfterFertig) {
  StartDevice(kSmallDevice);
  // A missing folder makes the save fail after the whole fetch, so the status is Fertig and the
  // box carries the error.
  const std::string name = (dir_ / "no-such-folder" / "mess.dat").string();
  const Outcome outcome = app_->RunFetch(name, FileType::Ziv).value();
  EXPECT_EQ(host_.LastStatus(), "Fertig");
  EXPECT_EQ(host_.boxes, (std::vector<std::string>{"Fehler: Schreibfehler " + name}));
  EXPECT_EQ(outcome.Status, ExitStatus::FileError);
}

TEST_F(FetchJob, AFailedZividWriteEndsTheFetchAndKeepsTheTransferFile) {
  StartDevice(kSmallDevice);
  // A folder named ZIVID.txt makes the file write fail right after the R212 reply, so no command
  // follows it and the transfer file stays as it was.
  fs::create_directories(dir_ / "program" / "ZIVID.txt");  // a folder where the file must go
  WriteFile(dir_ / "mess.dat", "old content\r\n");
  Fetch();
  const std::string zivid = (dir_ / "program" / "ZIVID.txt").string();
  EXPECT_EQ(host_.LastStatus(), "Fehler");
  EXPECT_EQ(host_.boxes, (std::vector<std::string>{"Fehler: Schreibfehler " + zivid}));
  EXPECT_EQ(ReadFile(target_), "old content\r\n");
  EXPECT_EQ(Commands().back(), "R212");
  EXPECT_FALSE(app_->Link.Serial.Ready);
}

// The first failure decides how the fetch ends: a device that falls silent
// at "R212", and then a ZIVID.txt that cannot be written, is "no answer".
TEST_F(FetchJob, TheFirstFailureDecidesTheOutcome) {
  StartDevice(kSmallDevice, {"--no-answer", "R212"});
  fs::create_directories(dir_ / "program" / "ZIVID.txt");
  const Outcome outcome = Fetch();
  const std::string zivid = (dir_ / "program" / "ZIVID.txt").string();
  // Both boxes appear in the order the failures happened, but the outcome and its Box keep the
  // first one, given without its "Informationen: " prefix.
  EXPECT_EQ(host_.boxes, (std::vector<std::string>{"Informationen: Keine Antwort vom KT470",
                                                   "Fehler: Schreibfehler " + zivid}));
  EXPECT_EQ(outcome.Status, ExitStatus::NoAnswer);
  EXPECT_EQ(outcome.Box, "Keine Antwort vom KT470");
}

TEST_F(FetchJob, ZividGoesToTheUserDataFolderWhenTheProgramFolderIsNotWritable) {
  // A folder that cannot be written (here: one that is gone, which even
  // root cannot write) sends ZIVID.txt to the per-user data folder.
  StartDevice(kSmallDevice);
  // The test program's XDG_DATA_HOME is kept so it can be put back after the fetch.
  const std::string dataHome = std::getenv("XDG_DATA_HOME");  // the test program's own
  ::setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
  // This program folder does not exist and so cannot be written, which sends ZIVID.txt to
  // $XDG_DATA_HOME/Quillon470.
  app_->ProgramFolder = (dir_ / "installed" / "bin").string() + "/";
  Fetch();
  ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
  EXPECT_EQ(ReadFile(dir_ / "data" / "Quillon470" / "ZIVID.txt"), "ZIV4711\r\n");
  EXPECT_EQ(host_.LastStatus(), "Fertig");
  EXPECT_TRUE(host_.boxes.empty());
}

// A repeat fetch takes the records the newest image holds from it: the
// status line counts on from there, and the trace names the image.
TEST_F(FetchJob, ARepeatFetchCountsOnFromTheRecordsTheImageHolds) {
  StartDevice(kSmallDevice);
  // The first fetch leaves an image of the device's records; the second device holds one more
  // measured record.
  Fetch();
  WriteFile(dir_ / "measured.txt", Type5() + "\n");
  StartDevice(kSmallDevice, {"--measured", (dir_ / "measured.txt").string()});
  host_.statuses.clear();
  {
    // The trace is detached while it still exists and is closed at the end of the block, before
    // the file is read.
    ByteTrace trace((dir_ / "trace.txt").string());
    app_->Link.SetTrace(&trace);
    EXPECT_EQ(Fetch().Status, ExitStatus::Ok);
    app_->Link.SetTrace(nullptr);
  }
  EXPECT_EQ(std::vector<std::string>(host_.statuses.end() - 2, host_.statuses.end()),
            (std::vector<std::string>{"Messdaten 2", "Fertig"}));
  const auto commands = Commands();
  // R302 0 and R302 1 check the image's first and last record, and only R302 2 is a new record,
  // which is why the status counts on from Messdaten 2.
  EXPECT_EQ(std::vector<std::string>(commands.end() - 3, commands.end()),
            (std::vector<std::string>{"R302    0", "R302    1", "R302    2"}));
  EXPECT_NE(ReadFile(dir_ / "trace.txt").find("--  records 0 to 1 from "), std::string::npos);
}

TEST_F(FetchJob, ABlankFileNameSavesNothingAndSaysFertig) {
  StartDevice(kSmallDevice);
  // A name of only spaces counts as none: nothing is saved, no box appears and the outcome is not
  // looked at.
  app_->RunFetch("   ", FileType::Ziv);
  EXPECT_EQ(host_.LastStatus(), "Fertig");
  EXPECT_TRUE(host_.boxes.empty());
  EXPECT_FALSE(fs::exists("   "));
}

}  // namespace
}  // namespace q470
