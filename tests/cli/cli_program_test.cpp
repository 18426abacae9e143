// The headless program as office software sees it: its output and its exit
// status when there is no job to run or no device to reach, and the hint
// that says why the port would not open.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/other_user.h"
#include "support/port_holder_process.h"
#include "support/pty_pair.h"
#include "support/run_program.h"
#include "support/shown_version.h"

namespace q470 {
namespace {

const std::string kCli = Q470_BIN_DIR "/quillon470-cli";

TEST(CliProgram, VersionAndHelp) {
  const auto version = test::RunProgram(kCli, {"--version"});
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_EQ(version.out, test::ShownVersion() + "\n");

  const auto help = test::RunProgram(kCli, {"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_NE(help.out.find("--port"), std::string::npos);
  EXPECT_NE(help.out.find("--wait SEKUNDEN"), std::string::npos);
  EXPECT_NE(help.out.find("/E3"), std::string::npos);
  // The build tree keeps the handbook beside the programs, as the .zip does.
  EXPECT_NE(help.out.find("Das Handbuch (mit Bildern): " + std::string(Q470_BIN_DIR) +
                          "/handbuch.html\n"),
            std::string::npos)
      << help.out;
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
      {{"--wait", "bald", "/E", "m.dat"}, "--wait braucht Sekunden von 0 bis 86400"},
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
  EXPECT_EQ(r.err,
            "Fehler: KT470 nicht gefunden\n"
            "Hinweis: Die Schnittstelle /nonexistent/kt470 gibt es nicht "
            "(angegeben mit --port).\n");
  EXPECT_FALSE(std::filesystem::exists("out.dat"));
}

TEST(CliProgram, PortOptionWinsOverTheEnvironment) {
  // The environment names a device that would be found; --port one that is
  // not there: the option must decide.
  const auto r =
      test::RunProgram(kCli, {"--port", "/nonexistent/kt470", "/E", "/nonexistent/mess.dat"},
                       {"KT470_PORT=/dev/null"});
  EXPECT_EQ(r.err,
            "Fehler: KT470 nicht gefunden\n"
            "Hinweis: Die Schnittstelle /nonexistent/kt470 gibt es nicht "
            "(angegeben mit --port).\n");
}

TEST(CliProgram, APortFromTheEnvironmentThatIsNotThereIsNamed) {
  const auto r =
      test::RunProgram(kCli, {"/E", "/nonexistent/mess.dat"}, {"KT470_PORT=/nonexistent/kt470"});
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_EQ(r.err,
            "Fehler: KT470 nicht gefunden\n"
            "Hinweis: Die Schnittstelle /nonexistent/kt470 gibt es nicht (angegeben in der "
            "Umgebungsvariablen KT470_PORT).\n");
}

TEST(CliProgram, APortThatAnotherProgramHoldsNamesThatProgram) {
  test::PtyPair pty;
  test::PortHolderProcess other(pty.SlavePath(), "minicom");
  ASSERT_TRUE(other.Holds());
  const auto r = test::RunProgram(kCli, {"--port", pty.SlavePath(), "/E", "/nonexistent/mess.dat"});
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_EQ(r.err, "Fehler: KT470 nicht gefunden\nHinweis: Die Schnittstelle " + pty.SlavePath() +
                       " ist von einem anderen Programm belegt: minicom (Prozess " +
                       std::to_string(other.Pid()) + ").\n");
}

// A device that answers with far more than any real reply (here 200 kB,
// no CR before the end) ends the job as no answer does: nothing saved, no
// image of its bytes in the archive, the trace saying why.
TEST(CliProgram, ADeviceThatFloodsItsRepliesGetsNoAnswer) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("q470-flood-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  test::PtyPair pty;
  std::thread device([&pty] {
    pty.Receive(5);  // "R004" and its CR
    pty.SendWhileHeld(std::string(200000, 'A') + "\r");
  });
  const std::string file = (folder / "mess.dat").string();
  const std::string trace = (folder / "trace.txt").string();
  const auto r = test::RunProgram(kCli, {"--port", pty.SlavePath(), "--trace", trace, "/E3", file});
  device.join();  // ends once the program has let go of the port
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(r.err, "Informationen: Keine Antwort vom KT470\n");
  EXPECT_FALSE(std::filesystem::exists(file));
  std::ifstream in(trace);
  const std::string traced((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(traced.find("reply too long"), std::string::npos);
  std::filesystem::remove_all(folder);
}

// As root the program runs as user nobody (through setpriv), for whom the
// pseudo-terminal of mode 0600 is not open.
TEST(CliProgram, APortWithoutPermissionNamesTheFix) {
  test::PtyPair pty;
  ASSERT_TRUE(test::DenyOpening(pty.SlavePath()));
  std::vector<std::string> args{"--port", pty.SlavePath(), "/E", "/nonexistent/mess.dat"};
  std::string program = kCli;
  if (::geteuid() == 0) {
    args.insert(args.begin(), {"--reuid=" + std::to_string(test::kNobody),
                               "--regid=" + std::to_string(test::kNobody), "--clear-groups", kCli});
    program = "/usr/bin/setpriv";
    if (::access(program.c_str(), X_OK) != 0) GTEST_SKIP() << "no setpriv to give up root";
  }
  const auto r = test::RunProgram(program, args);
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_EQ(r.err,
            "Fehler: KT470 nicht gefunden\nHinweis: Keine Berechtigung für die Schnittstelle " +
                pty.SlavePath() +
                ". Abhilfe: die udev-Regel aus dem Paket oder aus packaging/udev/ installieren, "
                "oder „sudo usermod -aG dialout $USER“ ausführen und neu anmelden.\n");
}

}  // namespace
}  // namespace q470
