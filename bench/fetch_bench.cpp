// What a whole fetch costs: quillon470-cli fetches N measurement records
// from kt470-sim ("/E3", the ZIV file, the largest), once with the replies
// paced at 9600 baud as the real line sends them, once unpaced. Reported:
//  - wall time against the wire-time limit (the received bytes at 9600 baud
//    8N1, 10 bits a byte: what the paced line needs at the least);
//  - processor time (user + system of the fetch) as a share of wall time;
//  - peak resident memory of the fetch;
//  - with --syscalls and strace installed: system calls per received byte
//    of the paced fetch (strace -c -f);
//  - with --floor: what a bare reader (poll, then read what is there) pays
//    for the same byte-paced line, the least any reader can pay for one
//    wake-up per byte;
//  - with --no-archive: the same fetches without keeping their image, to
//    show what the archive costs.
// The bytes on the line are counted once from a trace of an unpaced fetch.
//
// usage: fetch-bench [--records N] [--paced-records N] [--syscalls] [--floor]
//                    [--no-archive]
//   defaults: 20000 unpaced records, 100 paced records.

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <termios.h>
#include <time.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/sim_process.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kBytesPerSecond = 9600.0 / 10.0;  // 8N1: ten bits a byte

// The demo device's fuels, customers and records of every type, the records
// repeated to make `records` of them.
std::string MemoryWithRecords(long records) {
  std::ifstream demo(Q470_SOURCE_DIR "/examples/demo-memory.txt", std::ios::binary);
  std::string header, line;
  std::vector<std::string> recordLines;
  while (std::getline(demo, line)) {
    if (line.rfind("record ", 0) == 0) {
      recordLines.push_back(line);
    } else {
      header += line + "\n";
    }
  }
  std::string memory = header;
  for (long i = 0; i < records && !recordLines.empty(); ++i) {
    memory += recordLines[static_cast<std::size_t>(i) % recordLines.size()] + "\n";
  }
  return memory;
}

struct Run {
  double wallSeconds = 0;
  double cpuSeconds = 0;
  long maxResidentKb = 0;
  int exitStatus = -1;
};

// Waits for the child `pid`, started at `start`, and takes its measures.
Run WaitMeasured(pid_t pid, Clock::time_point start) {
  Run run;
  int status = 0;
  rusage usage{};
  while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  run.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  run.maxResidentKb = usage.ru_maxrss;
  run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Runs `args` to its end, measured with wait4.
Run RunMeasured(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  Run run;
  const auto start = Clock::now();
  pid_t pid = -1;
  if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return run;
  }
  posix_spawn_file_actions_destroy(&actions);
  return WaitMeasured(pid, start);
}

// Bytes sent and received, counted from a trace's TX and RX lines.
void CountTraceBytes(const fs::path& trace, long& sent, long& received) {
  std::ifstream in(trace);
  sent = received = 0;
  for (std::string line; std::getline(in, line);) {
    const std::size_t tx = line.find(" TX  ");
    const std::size_t rx = line.find(" RX  ");
    const std::size_t at = tx != std::string::npos ? tx : rx;
    if (at == std::string::npos) continue;
    // Hex pairs follow until two blanks before the text column.
    std::istringstream hex(line.substr(at + 5, 16 * 3));
    long n = 0;
    for (std::string pair; hex >> pair && pair.size() == 2;) ++n;
    (tx != std::string::npos ? sent : received) += n;
  }
}

// Total system calls from an `strace -c` summary, or -1.
long StraceTotal(const fs::path& summary) {
  std::ifstream in(summary);
  long total = -1;
  for (std::string line; std::getline(in, line);) {
    if (line.find(" total") == std::string::npos) continue;
    std::istringstream fields(line);
    std::string word;
    std::vector<std::string> words;
    while (fields >> word) words.push_back(word);
    // "100.00  0.001  2  34567  12  total": the calls are the 4th column
    if (words.size() >= 5) total = std::atol(words[3].c_str());
  }
  return total;
}

bool HaveStrace() { return ::access("/usr/bin/strace", X_OK) == 0; }

// A reader that does nothing but wait for input and take what is there,
// in a child process of its own so that its processor time is its alone:
// `bytes` bytes paced at 9600 baud into a pseudo-terminal, one write a byte,
// as kt470-sim --pace sends its replies.
Run BareReader(long bytes) {
  Run run;
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return run;
  const std::string slave = ::ptsname(master);
  int ready[2];
  if (::pipe(ready) != 0) return run;
  const auto start = Clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int fd = ::open(slave.c_str(), O_RDWR | O_NOCTTY);
    termios raw{};
    ::tcgetattr(fd, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(fd, TCSANOW, &raw);
    (void)!::write(ready[1], "r", 1);
    char buffer[256];
    for (long got = 0; got < bytes;) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 1000) <= 0) ::_exit(1);
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n <= 0) ::_exit(1);
      got += n;
    }
    ::_exit(0);
  }
  char r;
  (void)!::read(ready[0], &r, 1);
  timespec next{};
  ::clock_gettime(CLOCK_MONOTONIC, &next);
  for (long i = 0; i < bytes; ++i) {
    (void)!::write(master, "x", 1);
    next.tv_nsec += static_cast<long>(1e9 / kBytesPerSecond);
    if (next.tv_nsec >= 1000000000L) {
      next.tv_nsec -= 1000000000L;
      ++next.tv_sec;
    }
    ::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
  }
  run = WaitMeasured(pid, start);
  ::close(ready[0]);
  ::close(ready[1]);
  ::close(master);
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  long records = 20000;
  long pacedRecords = 100;
  bool syscalls = false;
  bool floor = false;
  bool archive = true;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--records") == 0 && i + 1 < argc) {
      records = std::atol(argv[++i]);
    } else if (std::strcmp(argv[i], "--paced-records") == 0 && i + 1 < argc) {
      pacedRecords = std::atol(argv[++i]);
    } else if (std::strcmp(argv[i], "--syscalls") == 0) {
      syscalls = true;
    } else if (std::strcmp(argv[i], "--floor") == 0) {
      floor = true;
    } else if (std::strcmp(argv[i], "--no-archive") == 0) {
      archive = false;
    } else {
      std::fprintf(stderr,
                   "usage: fetch-bench [--records N] [--paced-records N] [--syscalls] [--floor] "
                   "[--no-archive]\n");
      return 64;
    }
  }

  const fs::path folder =
      fs::temp_directory_path() / ("q470-fetch-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder / "program");
  const std::string cli = Q470_BIN_DIR "/quillon470-cli";
  // Every fetch keeps its image in the archive, which is part of its cost;
  // the bench's archive is its own, not the user's.
  ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);

  for (const bool paced : {true, false}) {
    const long n = paced ? pacedRecords : records;
    const fs::path memory = folder / "memory.txt";
    std::ofstream(memory, std::ios::binary) << MemoryWithRecords(n);

    // The bytes on the line, from a traced unpaced fetch.
    long sent = 0, received = 0;
    {
      q470::test::SimProcess sim(memory.string());
      const fs::path trace = folder / "trace.txt";
      RunMeasured({cli, "--port", sim.DevicePath(), "--trace", trace.string(), "/E3",
                   (folder / "count.dat").string()});
      CountTraceBytes(trace, sent, received);
    }

    std::vector<std::string> simArgs;
    if (paced) simArgs.push_back("--pace");
    Run run;
    std::uintmax_t fileSize = 0;
    {
      q470::test::SimProcess sim(memory.string(), simArgs);
      const fs::path out = folder / "mess.dat";
      std::vector<std::string> fetch = {cli, "--port", sim.DevicePath(), "/E3", out.string()};
      if (!archive) fetch.insert(fetch.begin() + 1, "--no-archive");
      run = RunMeasured(fetch);
      std::error_code ignored;
      fileSize = fs::file_size(out, ignored);
    }
    const double wire = received / kBytesPerSecond;
    std::printf("%s fetch of %ld records: exit %d, %ld bytes sent, %ld received, file %ju bytes\n",
                paced ? "paced (9600 baud)" : "unpaced", n, run.exitStatus, sent, received,
                fileSize);
    std::printf("  wall %.2f s%s, processor %.3f s = %.2f %% of wall, peak resident %.1f MB\n",
                run.wallSeconds,
                paced ? (" = " + std::to_string(run.wallSeconds / wire).substr(0, 5) +
                         " x the wire-time limit " + std::to_string(wire).substr(0, 6) + " s")
                            .c_str()
                      : "",
                run.cpuSeconds, 100 * run.cpuSeconds / run.wallSeconds, run.maxResidentKb / 1024.0);

    if (paced && syscalls) {
      if (!HaveStrace()) {
        std::printf("  system calls: strace is not installed\n");
        continue;
      }
      q470::test::SimProcess sim(memory.string(), simArgs);
      const fs::path summary = folder / "strace.txt";
      RunMeasured({"/usr/bin/strace", "-f", "-c", "-o", summary.string(), cli, "--port",
                   sim.DevicePath(), "/E3", (folder / "strace.dat").string()});
      const long calls = StraceTotal(summary);
      std::printf("  system calls: %ld = %.2f per received byte\n", calls,
                  received > 0 ? static_cast<double>(calls) / received : 0.0);
    }
  }
  if (floor) {
    constexpr long kFloorBytes = 10000;
    const Run bare = BareReader(kFloorBytes);
    std::printf(
        "bare reader of %ld bytes paced at 9600 baud: exit %d, wall %.2f s, processor "
        "%.3f s = %.2f %% of wall\n",
        kFloorBytes, bare.exitStatus, bare.wallSeconds, bare.cpuSeconds,
        100 * bare.cpuSeconds / bare.wallSeconds);
  }
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return 0;
}
