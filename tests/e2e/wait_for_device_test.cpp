// quillon470-cli --wait as office software runs it: started before the
// chimney sweep plugs the KT470 in, it says once that it waits, and the job
// runs when the device's port appears (kt470-sim making the link udev would
// make); without the device it ends as it does today, only later; Ctrl+C
// while it waits leaves nothing behind.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "support/files.h"
#include "support/run_program.h"
#include "support/sim_process.h"
#include "support/temp_folder.h"

namespace q470 {
namespace {

namespace fs = std::filesystem;

const std::string kWaitingLine = "Warte auf KT470 …\n";
const fs::path kZivSession = test::kSessions / "ziv_E3";

// Everything below `folder`, as paths relative to it.
std::vector<std::string> FilesUnder(const fs::path& folder) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    files.push_back(fs::relative(entry.path(), folder).string());
  std::sort(files.begin(), files.end());
  return files;
}

// The CLI from a folder of its own (ZIVID.txt lands there), with a data
// folder of its own (the archive), waiting for a port named by --port.
class WaitForDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    test::InstallProgram("quillon470-cli", dir_ / "program");
    fs::create_directories(dir_ / "data");
    fs::create_directories(dir_ / "out");
  }

  // Starts the CLI and reads its standard output up to the line that says
  // it waits: the port may appear from then on. It would wait ten minutes,
  // far longer than the test waits for it: a job that starts only when the
  // time is up (and the last look finds the port) fails.
  void StartWaiting(const std::vector<std::string>& parameters) {
    std::vector<std::string> args = {"--wait", "600", "--port", Port()};
    args.insert(args.end(), parameters.begin(), parameters.end());
    cli_ = test::StartProgram((dir_ / "program" / "quillon470-cli").string(), args,
                              {"XDG_DATA_HOME=" + (dir_ / "data").string()});
    ASSERT_GT(cli_.pid, 0);
    out_ = ReadUntil(cli_.out, kWaitingLine);
    ASSERT_EQ(out_, kWaitingLine);
  }

  // The rest of the output, and how the program ended (its raw wait status).
  int Finish() {
    out_ += ReadUntil(cli_.out, "");
    err_ = ReadUntil(cli_.err, "");
    int status = 0;
    while (::waitpid(cli_.pid, &status, 0) < 0 && errno == EINTR) {
    }
    ::close(cli_.out);
    ::close(cli_.err);
    cli_ = test::StartedProgram{};
    return status;
  }

  void TearDown() override {
    if (cli_.pid > 0) {
      ::kill(cli_.pid, SIGKILL);
      test::WaitForExit(cli_.pid);
    }
    for (const int fd : {cli_.out, cli_.err})
      if (fd >= 0) ::close(fd);
  }

  // What `fd` gives until `end` has arrived, or to its end when `end` is
  // empty (or the program hangs: then after a minute).
  static std::string ReadUntil(int fd, const std::string& end) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (end.empty() || text.find(end) == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd pfd{fd, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&pfd, 1, static_cast<int>(left.count())) <= 0) break;
      char buffer[512];
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
  }

  std::string Port() const { return (dir_ / "kt470").string(); }
  std::string Out() const { return (dir_ / "out" / "mess.dat").string(); }

  const test::TempFolder folder_{"wait"};
  const fs::path dir_ = folder_.Root();
  test::StartedProgram cli_;
  std::string out_;
  std::string err_;
};

TEST_F(WaitForDevice, TheJobRunsOnceTheDeviceIsPluggedIn) {
  const fs::path trace = dir_ / "trace.txt";
  StartWaiting({"--trace", trace.string(), "/E3", Out()});
  test::SimProcess device((kZivSession / "memory.txt").string(), {"--link", Port()});
  const int status = Finish();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << err_;
  // Said once, and the final status as always.
  EXPECT_EQ(out_, kWaitingLine + "Fertig\n");
  EXPECT_EQ(err_, "");
  EXPECT_EQ(test::ReadFile(Out()), test::ExpectedFile("ziv_E3/expected/mess.dat"));
  EXPECT_EQ(device.Log(), test::ReadLines(kZivSession / "commands.txt"));
  // The trace says how long the job waited, before the port was opened.
  const std::string traced = test::ReadFile(trace);
  const std::size_t waited = traced.find("--  waited ");
  ASSERT_NE(waited, std::string::npos) << traced;
  EXPECT_NE(traced.find(" s for " + Port() + "\n", waited), std::string::npos) << traced;
  EXPECT_LT(waited, traced.find("--  open " + Port())) << traced;
}

TEST_F(WaitForDevice, WithoutTheDeviceTheBoxAndStatusOfToday) {
  const std::vector<std::string> job = {"--port", Port(), "/E3", Out()};
  const test::ProgramResult today =
      test::RunProgram((dir_ / "program" / "quillon470-cli").string(), job);
  const fs::path trace = dir_ / "trace.txt";
  std::vector<std::string> waiting = {"--wait", "1", "--trace", trace.string()};
  waiting.insert(waiting.end(), job.begin(), job.end());
  const test::ProgramResult later =
      test::RunProgram((dir_ / "program" / "quillon470-cli").string(), waiting);
  EXPECT_EQ(today.exitStatus, 2);
  EXPECT_EQ(later.exitStatus, 2);
  EXPECT_EQ(later.err, today.err);
  EXPECT_EQ(later.err, "Fehler: KT470 nicht gefunden\nHinweis: Die Schnittstelle " + Port() +
                           " gibt es nicht (angegeben mit --port).\n");
  EXPECT_EQ(later.out, kWaitingLine + "Fehler\n");
  EXPECT_GE(later.seconds, 1.0);
  EXPECT_FALSE(fs::exists(Out()));
  const std::string traced = test::ReadFile(trace);
  EXPECT_NE(traced.find(" s for " + Port() + ", which did not appear\n"), std::string::npos)
      << traced;
}

TEST_F(WaitForDevice, CtrlCWhileWaitingEndsAtOnceAndLeavesNothing) {
  // A customer file to send, read whole before the device is looked for.
  const std::string customers = (dir_ / "kunden.dat").string();
  test::WriteFile(customers, "Meier Hans                              12345           07\r\n");
  for (const char* job : {"/E3", "/S"}) {
    SCOPED_TRACE(job);
    const std::string file = std::string(job) == "/S" ? customers : Out();
    const std::vector<std::string> programBefore = FilesUnder(dir_ / "program");
    StartWaiting({job, file});
    ASSERT_EQ(::kill(cli_.pid, SIGINT), 0);
    const int status = Finish();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGINT);
    EXPECT_EQ(err_, "");
    EXPECT_EQ(FilesUnder(dir_ / "out"), std::vector<std::string>{});
    EXPECT_EQ(FilesUnder(dir_ / "data"), std::vector<std::string>{});
    EXPECT_EQ(FilesUnder(dir_ / "program"), programBefore);
    EXPECT_FALSE(fs::exists(Port()));
  }
}

}  // namespace
}  // namespace q470
