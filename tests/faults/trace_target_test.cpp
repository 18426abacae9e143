// Where --trace FILE writes, the real CLI run as root and as user nobody:
// the trace holds every customer name, so what another user put in its way
// in a sticky folder everyone may write (as /tmp) is refused, whether or not
// the system has the kernel's protected_* rules switched on: their link,
// their file, their FIFO, and a FIFO nobody reads, which would hang the job.
// A refusal is "Schreibfehler" + the name with exit status 3, before the
// port is opened (the port named does not even exist). A file of one's own
// and a terminal or pipe the user names (/dev/stderr) are written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "fault_support.h"
#include "support/sim_process.h"
#include "support/stranger_links.h"

namespace q470 {
namespace {

using test::fs::path;
namespace fs = test::fs;

constexpr uid_t kStranger = 54321;  // a third user, with or without an account
const std::string kSecret = "Kundendaten, nur für mich\n";
const std::string kTheirs = "fremde Datei\n";
const std::string kTraceStart = "# KT470 byte trace";

struct Runner {
  const char* who;
  uid_t uid;
  uid_t stranger;  // someone else, who may write the sticky folder
};

// One case folder: the runner's own folder with their secret file, a sticky
// folder everyone may write, and the CLI's copy in a folder the runner may
// write (for ZIVID.txt).
class TraceTarget : public ::testing::Test {
 public:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "giving files to other users and becoming one needs root";
    if (!fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "no /usr/bin/setpriv";
  }

  void Fresh(const Runner& runner) {
    runner_ = runner;
    folder_.reset();
    folder_ = std::make_unique<test::CaseFolder>("trace-target");
    fs::create_directory(Own());
    test::WriteFile(Secret(), kSecret);
    for (const path& p : {Own(), Secret(), folder_->Root() / "program"})
      ASSERT_EQ(::chown(p.c_str(), runner.uid, runner.uid), 0);
    fs::permissions(Own(), static_cast<fs::perms>(0700));
    fs::permissions(Secret(), static_cast<fs::perms>(0600));
    test::MakeStickyOpenFolder(Open());
  }

  path Own() const { return folder_->Root() / "eigen"; }
  path Secret() const { return Own() / "geheim.txt"; }
  path Open() const { return folder_->Root() / "offen"; }

  // A node in the sticky folder that `owner` owns.
  path OwnedBy(uid_t owner, const char* name, const std::function<void(const path&)>& make) const {
    const path node = Open() / name;
    make(node);
    EXPECT_EQ(::lchown(node.c_str(), owner, owner), 0);
    return node;
  }

  test::ProgramResult Run(const std::string& port, const std::string& trace) const {
    return test::RunProgramAs(
        runner_.uid, folder_->Cli().string(),
        {"--port", port, "--trace", trace, "--no-archive", "/E3", (Own() / "mess.dat").string()},
        {}, 20);
  }

  Runner runner_{};
  std::unique_ptr<test::CaseFolder> folder_;
};

TEST_F(TraceTarget, WhatAnotherUserPutInTheWayIsRefusedBeforeThePortIsOpened) {
  struct Case {
    const char* what;
    std::function<path(TraceTarget&)> make;
    std::function<void(TraceTarget&, const path&)> unchanged;
  };
  const auto keepsItsBytes = [](const std::string& bytes, uid_t owner) {
    return [bytes, owner](TraceTarget&, const path& node) {
      EXPECT_EQ(test::ReadFile(node), bytes);
      struct stat info {};
      ASSERT_EQ(::stat(node.c_str(), &info), 0);
      EXPECT_EQ(info.st_uid, owner);
      EXPECT_EQ(info.st_mode & 07777, 0666u);
    };
  };
  int reader = -1;  // the stranger's end of their FIFO
  const Case cases[] = {
      {"another user's link to the runner's own file",
       [](TraceTarget& t) {
         return t.OwnedBy(t.runner_.stranger, "link.txt",
                          [&t](const path& link) { fs::create_symlink(t.Secret(), link); });
       },
       [](TraceTarget& t, const path&) { EXPECT_EQ(test::ReadFile(t.Secret()), kSecret); }},
      {"another user's file that everyone may write",
       [](TraceTarget& t) {
         return t.OwnedBy(t.runner_.stranger, "datei.txt", [](const path& file) {
           test::WriteFile(file, kTheirs);
           fs::permissions(file, static_cast<fs::perms>(0666));
         });
       },
       [&](TraceTarget& t, const path& node) {
         keepsItsBytes(kTheirs, t.runner_.stranger)(t, node);
       }},
      {"another user's FIFO that they read",
       [&reader](TraceTarget& t) {
         const path fifo = t.OwnedBy(t.runner_.stranger, "fifo", [](const path& node) {
           EXPECT_EQ(::mkfifo(node.c_str(), 0666), 0);
         });
         reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
         EXPECT_GE(reader, 0);
         return fifo;
       },
       [&reader](TraceTarget&, const path&) {
         char byte = 0;
         EXPECT_LE(::read(reader, &byte, 1), 0) << "the trace went to the stranger";
         // A writer that came and went leaves a hang-up for the reader.
         pollfd ready{reader, POLLIN, 0};
         EXPECT_EQ(::poll(&ready, 1, 0), 0) << "the CLI opened the stranger's FIFO";
         ::close(reader);
       }},
      {"a FIFO of the runner's own that nobody reads (it would wait for ever)",
       [](TraceTarget& t) {
         return t.OwnedBy(t.runner_.uid, "leer-fifo",
                          [](const path& node) { EXPECT_EQ(::mkfifo(node.c_str(), 0600), 0); });
       },
       [](TraceTarget&, const path&) {}},
  };
  for (const Runner& runner :
       {Runner{"root", 0, test::kNobody}, Runner{"user nobody", test::kNobody, kStranger}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", run by " + runner.who);
      Fresh(runner);
      const path trace = c.make(*this);

      const auto r = Run((folder_->Root() / "kein-port").string(), trace.string());

      EXPECT_EQ(r.exitStatus, 3);
      EXPECT_EQ(r.err, "Fehler: Schreibfehler " + trace.string() + "\n");
      EXPECT_EQ(r.out, "");
      c.unchanged(*this, trace);
      EXPECT_FALSE(fs::exists(Own() / "mess.dat"));
    }
  }
}

// What the runner named of their own is written: their file in the sticky
// folder (made theirs alone) and the terminal or pipe of /dev/stderr.
TEST_F(TraceTarget, ATraceOfOnesOwnAndDevStderrAreWritten) {
  for (const Runner& runner :
       {Runner{"root", 0, test::kNobody}, Runner{"user nobody", test::kNobody, kStranger}}) {
    SCOPED_TRACE(std::string("run by ") + runner.who);
    Fresh(runner);
    const path own = OwnedBy(runner.uid, "eigene.txt", [](const path& file) {
      test::WriteFile(file, "alt\n");
      fs::permissions(file, static_cast<fs::perms>(0644));
    });
    for (const std::string& trace : {own.string(), std::string("/dev/stderr")}) {
      SCOPED_TRACE(trace);
      test::SimProcess sim(test::kDeviceMemory.string());
      ASSERT_EQ(::chown(sim.DevicePath().c_str(), runner.uid, runner.uid), 0);

      const auto r = Run(sim.DevicePath(), trace);

      EXPECT_EQ(r.exitStatus, 0) << r.err;
      const std::string written = trace == own.string() ? test::ReadFile(own) : r.err;
      EXPECT_EQ(written.rfind(kTraceStart, 0), 0u) << written;
      EXPECT_NE(written.find("R302"), std::string::npos) << "the whole fetch is in the trace";
    }
    struct stat info {};
    ASSERT_EQ(::stat(own.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(info.st_uid, runner.uid);
  }
}

}  // namespace
}  // namespace q470
