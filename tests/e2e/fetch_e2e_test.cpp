// The fetch as office software runs it: the real programs, unattended,
// against kt470-sim on a pseudo-terminal, in the cases that are more than a
// device session replayed (session_test.cpp): the window's command-line
// mode, the trace, a silent device, targets that cannot be written.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "support/files.h"
#include "support/param_name.h"
#include "support/run_program.h"
#include "support/sim_process.h"
#include "support/temp_folder.h"

namespace q470 {
namespace {

namespace fs = std::filesystem;

using test::ExpectedFile;
using test::ReadFile;
using test::ReadLines;
using test::WriteFile;
const fs::path kZivSession = test::kSessions / "ziv_E3";

// The programs run from a folder of their own, so that ZIVID.txt lands
// there and parallel tests do not share it.
class FetchEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* program : {"quillon470-cli", "quillon470"}) {
      if (fs::exists(fs::path(Q470_BIN_DIR) / program))
        test::InstallProgram(program, dir_ / "program");
    }
  }
  void TearDown() override { sim_.reset(); }

  void StartDevice(std::vector<std::string> faults = {}) {
    sim_ = std::make_unique<test::SimProcess>((kZivSession / "memory.txt").string(),
                                              std::move(faults));
  }

  test::ProgramResult Cli(const std::vector<std::string>& parameters) {
    std::vector<std::string> args = {"--port", sim_->DevicePath()};
    args.insert(args.end(), parameters.begin(), parameters.end());
    return test::RunProgram((dir_ / "program" / "quillon470-cli").string(), args);
  }

  std::string Out(const std::string& name = "mess.dat") const { return (dir_ / name).string(); }
  fs::path Zivid() const { return dir_ / "program" / "ZIVID.txt"; }

  const test::TempFolder folder_{"e2e"};
  const fs::path dir_ = folder_.Root();
  std::unique_ptr<test::SimProcess> sim_;
};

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
  EXPECT_EQ(ReadFile(Out()), ExpectedFile("ziv_E3/expected/mess.dat"));
  EXPECT_EQ(ReadFile(Zivid()), ExpectedFile("ziv_E3/expected/ZIVID.txt"));
  EXPECT_EQ(sim_->Log(), ReadLines(kZivSession / "commands.txt"));
  EXPECT_TRUE(fs::is_empty(dir_ / "config")) << "command-line mode stores no settings";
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
