// The headless program as office software sees it: its output and its exit
// status when there is no job to run or no device to reach.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/run_program.h"

namespace q470 {
namespace {

const std::string kCli = Q470_BIN_DIR "/quillon470-cli";

TEST(CliProgram, VersionAndHelp) {
  const auto version = test::RunProgram(kCli, {"--version"});
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_EQ(version.out, "1.2,018\n");

  const auto help = test::RunProgram(kCli, {"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_NE(help.out.find("--port"), std::string::npos);
  EXPECT_NE(help.out.find("/E3"), std::string::npos);
}

struct NoJobCase {
  std::vector<std::string> args;
  std::string errContains;
};

TEST(CliProgram, EndsWithStatus64WhenThereIsNoJob) {
  const std::vector<NoJobCase> cases = {
      {{}, "kein Auftrag"},
      {{"daten.dat"}, "kein Auftrag"},
      {{"/X"}, "kein Auftrag"},
      {{"/S2"}, "Informationen: Parameter /S2 nicht bekannt\n"},
      {{"--frobnicate", "/E"}, "unbekannte Option --frobnicate"},
      {{"/E", "--port"}, "--port braucht einen Pfad"},
      // A fetch needs a file; the device is not even looked for.
      {{"/E"}, "quillon470-cli: kein Dateiname\n"},
      {{"/E3", "  "}, "quillon470-cli: kein Dateiname\n"},
  };
  for (const auto& c : cases) {
    const auto r = test::RunProgram(kCli, c.args, {"KT470_PORT=/nonexistent/kt470"});
    EXPECT_EQ(r.exitStatus, 64) << (c.args.empty() ? "(none)" : c.args.front());
    EXPECT_NE(r.err.find(c.errContains), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("KT470 nicht gefunden"), std::string::npos) << r.err;
  }
}

TEST(CliProgram, AMissingDeviceEndsWithStatus2AndTheBox) {
  const auto r = test::RunProgram(kCli, {"--port", "/nonexistent/kt470", "/E3", "out.dat"});
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_EQ(r.err, "Fehler: KT470 nicht gefunden\n");
  EXPECT_FALSE(std::filesystem::exists("out.dat"));
}

TEST(CliProgram, PortOptionWinsOverTheEnvironment) {
  // The environment names a device that would be found; --port one that is
  // not there: the option must decide.
  const auto r = test::RunProgram(kCli, {"--port", "/nonexistent/kt470", "/E", "/nonexistent/mess.dat"},
                                  {"KT470_PORT=/dev/null"});
  EXPECT_EQ(r.err, "Fehler: KT470 nicht gefunden\n");
}

}  // namespace
}  // namespace q470
