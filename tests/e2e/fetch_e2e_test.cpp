// The fetch as office software runs it: the real programs, unattended,
// against kt470-sim on a pseudo-terminal. Each transfer file type and
// ZIVID.txt are compared byte for byte with checked-in expected files, and
// the device's log with the expected command order.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/param_name.h"
#include "support/files.h"
#include "support/run_program.h"
#include "support/sim_process.h"

namespace q470 {
namespace {

namespace fs = std::filesystem;

using test::ExpectedFile;
using test::ReadFile;
using test::ReadLines;
using test::WriteFile;
const fs::path kFixtures = test::kE2eFixtures;

// The programs run from a folder of their own, so that ZIVID.txt lands
// there and parallel tests do not share it.
class FetchEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("q470-e2e-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "program");
    for (const char* program : {"quillon470-cli", "quillon470"}) {
      const fs::path built = fs::path(Q470_BIN_DIR) / program;
      if (fs::exists(built)) fs::copy_file(built, dir_ / "program" / program);
    }
  }
  void TearDown() override {
    sim_.reset();
    fs::remove_all(dir_);
  }

  void StartDevice(std::vector<std::string> faults = {}) {
    sim_ = std::make_unique<test::SimProcess>((kFixtures / "device.txt").string(), std::move(faults));
  }

  test::ProgramResult Cli(const std::vector<std::string>& parameters) {
    std::vector<std::string> args = {"--port", sim_->DevicePath()};
    args.insert(args.end(), parameters.begin(), parameters.end());
    return test::RunProgram((dir_ / "program" / "quillon470-cli").string(), args);
  }

  std::string Out(const std::string& name = "mess.dat") const { return (dir_ / name).string(); }
  fs::path Zivid() const { return dir_ / "program" / "ZIVID.txt"; }

  fs::path dir_;
  std::unique_ptr<test::SimProcess> sim_;
};

struct TypeCase {
  std::string switchText;
  std::string expectedFile;
};
void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.switchText; }

class EachFileType : public FetchEndToEnd, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(EachFileType, CliWritesTheExpectedFile) {
  StartDevice();
  const auto r = Cli({GetParam().switchText, Out()});
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.out, "Fertig\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(ReadFile(Out()), ExpectedFile(GetParam().expectedFile));
  EXPECT_EQ(ReadFile(Zivid()), ExpectedFile("expected-zivid.txt"));
  EXPECT_EQ(sim_->Log(), ReadLines(kFixtures / "expected-fetch-commands.txt"));
}

INSTANTIATE_TEST_SUITE_P(Types, EachFileType,
                         ::testing::Values(TypeCase{"/E", "expected-kompatibel.dat"},
                                           TypeCase{"/e1", "expected-kompatibel.dat"},
                                           TypeCase{"/E2", "expected-csv.dat"},
                                           TypeCase{"/E3", "expected-ziv.dat"}),
                         [](const auto& info) { return test::ParamName(info.param.switchText); });

TEST_F(FetchEndToEnd, TraceRecordsBothDirectionsAndTheSilence) {
  StartDevice({"--no-answer", "R402"});
  const std::string trace = (dir_ / "trace.log").string();
  const auto r = Cli({"--trace", trace, "/E3", Out()});
  EXPECT_EQ(r.exitStatus, 1);
  const std::string text = ReadFile(trace);
  EXPECT_NE(text.find("TX  52 30 30 34 0D"), std::string::npos) << text;  // "R004" and its CR
  EXPECT_NE(text.find("RX  4B 54 34 37 30"), std::string::npos) << text;  // "KT470..."
  EXPECT_NE(text.find("--  no answer"), std::string::npos) << text;
}

TEST_F(FetchEndToEnd, WindowCommandLineModeWritesTheSameFile) {
  const fs::path window = dir_ / "program" / "quillon470";
  if (!fs::exists(window)) GTEST_SKIP() << "the window was not built";
  StartDevice();
  fs::create_directories(dir_ / "config");
  const auto r = test::RunProgram(window.string(), {"/E3", Out()},
                                  {"QT_QPA_PLATFORM=offscreen", "KT470_PORT=" + sim_->DevicePath(),
                                   "XDG_CONFIG_HOME=" + (dir_ / "config").string()});
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(ReadFile(Out()), ExpectedFile("expected-ziv.dat"));
  EXPECT_EQ(ReadFile(Zivid()), ExpectedFile("expected-zivid.txt"));
  EXPECT_EQ(sim_->Log(), ReadLines(kFixtures / "expected-fetch-commands.txt"));
  EXPECT_TRUE(fs::is_empty(dir_ / "config")) << "command-line mode stores no settings";
}

TEST_F(FetchEndToEnd, ARefusedContinuationBlockDropsTheRecordWithoutAGap) {
  StartDevice({"--refuse", "R305:2"});
  const auto r = Cli({"/E3", Out()});
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(ReadFile(Out()), ExpectedFile("expected-ziv-refused-block.dat"));
  const auto log = sim_->Log();
  EXPECT_EQ(std::count(log.begin(), log.end(), "R305   39"), 0) << "no request after the refusal";

  StartDevice({"--refuse", "R305:2"});  // the refusal counts per device session
  EXPECT_EQ(Cli({"/E2", Out("c.dat")}).exitStatus, 0);
  EXPECT_EQ(ReadFile(Out("c.dat")).find("14;"), std::string::npos);
}

// A device that falls silent: status "Fehler", exit 1, nothing saved, and a
// transfer file from an earlier fetch stays byte for byte.
struct SilentCase {
  std::string command;
  bool zividWritten;
};
void PrintTo(const SilentCase& c, std::ostream* os) { *os << c.command; }

class SilentDevice : public FetchEndToEnd, public ::testing::WithParamInterface<SilentCase> {};

TEST_P(SilentDevice, SavesNothingAndEndsWithStatus1) {
  StartDevice({"--no-answer", GetParam().command});
  WriteFile(Out(), "voriger Stand\r\n");
  const auto r = Cli({"/E3", Out()});
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(r.out, "Fehler\n");
  EXPECT_EQ(r.err, "Informationen: Keine Antwort vom KT470\n");
  EXPECT_EQ(ReadFile(Out()), "voriger Stand\r\n");
  EXPECT_EQ(fs::exists(Zivid()), GetParam().zividWritten);
  // Ends within the time-out plus a margin, not after the whole memory.
  EXPECT_LT(r.seconds, 10.0);
}

INSTANTIATE_TEST_SUITE_P(Commands, SilentDevice,
                         ::testing::Values(SilentCase{"R004", false}, SilentCase{"R302:3", true},
                                           SilentCase{"R305:1", true}),
                         [](const auto& info) { return test::ParamName(info.param.command); });

TEST_F(FetchEndToEnd, AnUnwritableTargetFolderEndsWithSchreibfehler) {
  StartDevice();
  const std::string name = (dir_ / "fehlt" / "mess.dat").string();
  const auto r = Cli({"/E3", name});
  EXPECT_EQ(r.exitStatus, 3);
  EXPECT_EQ(r.out, "Fertig\n");
  EXPECT_EQ(r.err, "Fehler: Schreibfehler " + name + "\n");
}

TEST_F(FetchEndToEnd, AnUnwritableZividEndsTheFetchBeforeAnySave) {
  StartDevice();
  fs::create_directories(Zivid());  // a folder stands where the file must go
  WriteFile(Out(), "voriger Stand\r\n");
  const auto r = Cli({"/E3", Out()});
  EXPECT_EQ(r.exitStatus, 3);
  EXPECT_EQ(r.out, "Fehler\n");
  EXPECT_EQ(r.err, "Fehler: Schreibfehler " + Zivid().string() + "\n");
  EXPECT_EQ(ReadFile(Out()), "voriger Stand\r\n");
}

}  // namespace
}  // namespace q470
