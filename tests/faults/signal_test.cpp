// Ending the real CLI with a signal in the middle of saving the transfer
// file: Ctrl+C (SIGINT), kill (SIGTERM) and a closed terminal (SIGHUP) all
// end it at once with that signal as its status, leave no temporary file
// and the old transfer file as it was.
//
// The moment is made exact with fanotify: the test is asked for permission
// whenever a file in the transfer file's folder is opened, and holds the
// CLI's open of its new temporary file until it has sent the signal. That
// needs CAP_SYS_ADMIN; elsewhere the test is skipped.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/fanotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "fault_support.h"
#include "support/other_user.h"
#include "support/sim_process.h"
#include "support/trace_reader.h"

namespace q470 {
namespace {

using test::fs::path;

const std::string kOldTransferFile = "alte Transferdatei\r\n";

// Permission to open files in one folder, asked of the test.
class OpenGate {
 public:
  explicit OpenGate(const path& folder) {
    fd_ = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_LARGEFILE);
    if (fd_ < 0) {
      why_ = std::strerror(errno);
      return;
    }
    if (::fanotify_mark(fd_, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_EVENT_ON_CHILD, AT_FDCWD,
                        folder.c_str()) != 0) {
      why_ = std::strerror(errno);
      Close();
    }
  }
  ~OpenGate() { Close(); }
  OpenGate(const OpenGate&) = delete;
  OpenGate& operator=(const OpenGate&) = delete;

  bool Works() const { return fd_ >= 0; }
  const std::string& Why() const { return why_; }

  // Lets every open through until `pid` opens a file whose name starts with
  // `prefix`; calls `before` with its path and then lets that open through
  // too. False when no such open came before the deadline. `before` must
  // open nothing in the folder: that open would wait for this answer.
  bool HoldOpenOf(pid_t pid, const std::string& prefix,
                  const std::function<void(const std::string&)>& before) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd pfd{fd_, POLLIN, 0};
      if (::poll(&pfd, 1, 1000) <= 0) continue;
      alignas(fanotify_event_metadata) char buffer[4096];
      ssize_t left = ::read(fd_, buffer, sizeof buffer);
      if (left <= 0) return false;
      bool held = false;
      for (auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer);
           FAN_EVENT_OK(event, left); event = FAN_EVENT_NEXT(event, left)) {
        if (event->fd < 0) continue;
        const std::string name = NameOf(event->fd);
        if (event->pid == pid && name.find("/" + prefix) != std::string::npos && !held) {
          before(name);
          held = true;
        }
        const fanotify_response allow{event->fd, FAN_ALLOW};
        if (::write(fd_, &allow, sizeof allow) != sizeof allow) return false;
        ::close(event->fd);
      }
      if (held) return true;
    }
    return false;
  }

  // Lets everything through from now on.
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  static std::string NameOf(int fd) {
    char name[PATH_MAX] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(link.c_str(), name, sizeof name - 1);
    return length > 0 ? std::string(name, static_cast<std::size_t>(length)) : std::string();
  }

  int fd_ = -1;
  std::string why_;
};

class EndedBySignal : public ::testing::TestWithParam<int> {};

TEST_P(EndedBySignal, WhileSavingLeavesNoTemporaryFileAndTheOldFile) {
  const int signal = GetParam();
  const test::CaseFolder folder(std::string("signal-") + ::sigabbrev_np(signal));
  const path target = folder.Root() / "mess.dat";
  test::WriteFile(target, kOldTransferFile);
  test::SimProcess sim(test::kDeviceMemory.string());
  OpenGate gate(folder.Root());
  if (!gate.Works()) GTEST_SKIP() << "no fanotify permission events here: " << gate.Why();

  const test::StartedProgram cli = test::StartProgram(
      folder.Cli().string(), {"--port", sim.DevicePath(), "/E3", target.string()});
  ASSERT_GT(cli.pid, 0);
  const bool held =
      gate.HoldOpenOf(cli.pid, ".q470-", [&](const std::string&) { ::kill(cli.pid, signal); });
  gate.Close();
  if (!held) ::kill(cli.pid, SIGKILL);
  int status = 0;
  while (::waitpid(cli.pid, &status, 0) < 0 && errno == EINTR) {
  }
  ::close(cli.out);
  ::close(cli.err);

  ASSERT_TRUE(held) << "the CLI never opened a temporary file beside the transfer file";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
      << "status " << status << ": not ended by the signal";
  EXPECT_EQ(test::ReadFile(target), kOldTransferFile);
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"mess.dat", "program"}))
      << "a temporary file stays behind";
}

INSTANTIATE_TEST_SUITE_P(CtrlCKillHangup, EndedBySignal, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(::sigabbrev_np(info.param)); });

// A run that was started with SIGHUP ignored (nohup, an office script
// started over ssh) goes on when its terminal hangs up: the program removes
// temporary files on SIGHUP only where SIGHUP would end it. The hang-up
// comes while the CLI is in the middle of a fetch, which cannot end before
// the test has read its trace.
TEST(IgnoredHangUp, DoesNotEndAFetch) {
  const test::CaseFolder folder("ignored-hangup");
  const path memory = folder.Root() / "memory.txt";
  test::WriteFile(memory, test::MemoryWithRecords(test::kDeviceMemory, 1000));
  const path target = folder.Root() / "mess.dat";
  test::WriteFile(target, kOldTransferFile);
  test::SimProcess sim(memory.string());
  const test::StartedProgram cli =
      test::StartProgram("/usr/bin/nohup", {folder.Cli().string(), "--port", sim.DevicePath(),
                                            "--trace", "/dev/stdout", "/E3", target.string()});
  ASSERT_GT(cli.pid, 0);
  test::TraceReader trace(cli.out);

  const bool started = trace.WaitForFirstLine();
  ::kill(cli.pid, SIGHUP);
  trace.ReadToEnd();
  int status = 0;
  while (::waitpid(cli.pid, &status, 0) < 0 && errno == EINTR) {
  }
  ::close(cli.out);
  ::close(cli.err);

  ASSERT_TRUE(started) << "the CLI traced nothing";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "status " << status << (WIFSIGNALED(status) ? ": ended by the hang-up" : "");
  EXPECT_NE(trace.Text().find("R302  999."), std::string::npos) << "the last record was read";
  EXPECT_NE(test::ReadFile(target), kOldTransferFile);
}

// Whether user nobody may read `file`, asked in a child that has become
// nobody. access() rather than an open: an open in the watched folder would
// wait for the gate's answer, which the waiting test could not give.
bool NobodyMayRead(const path& file) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(test::kNobody) != 0 ||
        ::setuid(test::kNobody) != 0) {
      ::_exit(2);
    }
    ::_exit(::access(file.c_str(), R_OK) == 0 ? 0 : 1);
  }
  return child > 0 && test::WaitForExit(child) == 0;
}

// Replacing a file of the user's alone in a folder that others may look
// into: another user who watches the folder can never open the temporary
// file beside it, which is the user's alone from the moment it exists, so
// also when a killed program (kill -9) leaves it behind. The file it
// replaces stays the user's alone.
TEST(TemporaryFile, IsTheUsersAloneFromTheMomentItExists) {
  if (::geteuid() != 0) GTEST_SKIP() << "trying it as another user needs root";
  const test::CaseFolder folder("temporary-file");
  const path target = folder.Root() / "mess.dat";
  test::WriteFile(target, kOldTransferFile);
  test::fs::permissions(target, static_cast<test::fs::perms>(0600));
  test::fs::permissions(folder.Root(), static_cast<test::fs::perms>(0755));
  test::SimProcess sim(test::kDeviceMemory.string());
  OpenGate gate(folder.Root());
  if (!gate.Works()) GTEST_SKIP() << "no fanotify permission events here: " << gate.Why();

  const test::StartedProgram cli = test::StartProgram(
      folder.Cli().string(), {"--port", sim.DevicePath(), "/E3", target.string()});
  ASSERT_GT(cli.pid, 0);
  path temporary;
  mode_t mode = 0;
  bool readable = true;
  const bool held = gate.HoldOpenOf(cli.pid, ".q470-", [&](const std::string& opened) {
    temporary = opened;
    struct stat info {};
    if (::stat(temporary.c_str(), &info) == 0) mode = info.st_mode & 07777;
    readable = NobodyMayRead(temporary);
    ::kill(cli.pid, SIGKILL);
  });
  gate.Close();
  if (!held) ::kill(cli.pid, SIGKILL);
  test::WaitForExit(cli.pid);
  ::close(cli.out);
  ::close(cli.err);

  ASSERT_TRUE(held) << "the CLI never opened a temporary file beside the transfer file";
  ASSERT_FALSE(temporary.empty());
  EXPECT_EQ(mode, 0600u) << "when it was made";
  EXPECT_FALSE(readable) << "another user opened it when it was made";
  const path left = temporary;
  ASSERT_TRUE(test::fs::exists(left)) << "kill -9 leaves it";
  EXPECT_EQ(test::fs::status(left).permissions(), static_cast<test::fs::perms>(0600));
  EXPECT_FALSE(NobodyMayRead(left)) << "once left behind";
  test::fs::remove(left);
  EXPECT_EQ(test::ReadFile(target), kOldTransferFile);

  const auto r = folder.RunCli(sim.DevicePath(), {"/E3", target.string()});
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_NE(test::ReadFile(target), kOldTransferFile);
  EXPECT_EQ(test::fs::status(target).permissions(), static_cast<test::fs::perms>(0600));
  EXPECT_FALSE(NobodyMayRead(target));
}

}  // namespace
}  // namespace q470
