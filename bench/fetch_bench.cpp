// What a whole fetch costs: quillon470-cli fetches N measurement records
// from kt470-sim ("/E3", the ZIV file, the largest), once with the replies
// paced at 9600 baud as the real line sends them, once unpaced. Reported:
//  - wall time against the wire-time limit (the received bytes at 9600 baud
//    8N1, 10 bits a byte: what the paced line needs at the least), and what
//    it takes beyond that limit for each reply; beside it the same for a
//    bare requester that sends the fetch's requests and waits for each CR,
//    nothing else: what the simulator and the kernel take;
//  - processor time (user + system of the fetch) as a share of wall time;
//  - peak resident memory of the fetch;
//  - with --syscalls and strace installed: system calls per received byte
//    of the paced fetch (strace -c -f);
//  - with --floor: what a bare reader (poll, then read what is there) pays
//    for the same byte-paced line, the least any reader can pay for one
//    wake-up per byte;
//  - with --no-archive: the same fetches without keeping their image, to
//    show what the archive costs;
//  - wake-ups: the voluntary context switches of the paced fetch per
//    received byte, and while the device is silent (it never answers
//    "R004"), the wake-ups a second of the program's main thread, the one
//    that waits, and of all its threads;
//  - with --repeat NEW: a repeat fetch, paced, of the paced records plus NEW
//    measured since the archive's image of them, beside a whole reading
//    (--full) of the same device: each against the wire time of what it
//    exchanges, and the repeat as a share of the whole.
// The fetches above read the whole device (--full), as the first fetch of
// a device does.
// The bytes on the line are counted once from a trace of an unpaced fetch.
// Exits with 1 when a measured fetch failed.
//
// With --wine EXE the program is quillon470-cli.exe under Wine (WINEPREFIX
// set, its server running; the Wine stage does both): the simulator's line
// is the prefix's COM port --com N (default 9). Wine's start-up, the wall
// time of "EXE --version", is measured apart and taken off the fetch's wall
// time; the Wine server's processor time is shown apart. Only the paced
// fetch runs there. --cli PROGRAM measures another build of the Linux CLI
// (an older one, say) instead of this build's.
//
// usage: fetch-bench [--records N] [--paced-records N] [--syscalls] [--floor]
//                    [--no-archive] [--repeat NEW] [--cli PROGRAM] [--wine EXE [--com N]]
//   defaults: 20000 unpaced records, 100 paced records.

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <termios.h>
#include <time.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_run.h"
#include "support/sim_process.h"
#include "thread_wakeups.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using q470::bench::Clock;
using q470::bench::MemoryWithRecords;
using q470::bench::Run;
using q470::bench::RunMeasured;
using q470::bench::Start;
using q470::bench::WaitMeasured;

constexpr double kBytesPerSecond = 9600.0 / 10.0;  // 8N1: ten bits a byte

// The program under test: the Linux CLI on the simulator's device path, or
// the Windows CLI under Wine on a COM port of the prefix linked to it.
struct Program {
  std::string linuxCli;
  std::string windowsCli;  // empty: the Linux one
  int com = 9;

  bool UnderWine() const { return !windowsCli.empty(); }
  // What the simulator needs to be reachable by the program.
  std::vector<std::string> SimArgs(std::vector<std::string> args) const {
    if (UnderWine()) {
      args.push_back("--link");
      args.push_back(std::string(std::getenv("WINEPREFIX")) + "/dosdevices/com" +
                     std::to_string(com));
    }
    return args;
  }
  std::string File(const fs::path& file) const {
    if (!UnderWine()) return file.string();
    std::string name = "Z:" + file.string();
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
  }
  // The command line of a run: the program, then the port, then `rest`.
  std::vector<std::string> Command(const q470::test::SimProcess& sim,
                                   std::vector<std::string> rest) const {
    std::vector<std::string> args =
        UnderWine()
            ? std::vector<std::string>{"wine", windowsCli, "--port", "COM" + std::to_string(com)}
            : std::vector<std::string>{linuxCli, "--port", sim.DevicePath()};
    args.insert(args.end(), rest.begin(), rest.end());
    return args;
  }
};

// The processor seconds a process has used so far, from /proc, or 0.
double ProcessorSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t end = text.rfind(')');
  if (end == std::string::npos) return 0;
  std::istringstream fields(text.substr(end + 2));
  std::string field;
  double ticks = 0;
  // utime and stime are fields 14 and 15; the text after ") " starts at 3.
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i >= 14) ticks += std::atof(field.c_str());
  }
  return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The prefix's Wine server, by its name and WINEPREFIX, or -1.
pid_t WineServer() {
  const char* prefix = std::getenv("WINEPREFIX");
  return prefix != nullptr
             ? q470::bench::FindProcess("wineserver", std::string("WINEPREFIX=") + prefix)
             : -1;
}

// Wake-ups a second while the device is silent: a fetch whose "R004" gets
// no answer, sampled while it waits out the time-out (10 ticks of 100 ms).
void MeasureSilence(const Program& program, const fs::path& memory, const fs::path& folder,
                    const std::string& marker) {
  q470::test::SimProcess sim(memory.string(), program.SimArgs({"--no-answer", "R004"}));
  const pid_t started = Start(program.Command(sim, {"/E3", program.File(folder / "silent.dat")}));
  // The request is out once the simulator has logged it; the wait follows.
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (sim.Log().empty() && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const pid_t pid =
      program.UnderWine() ? q470::bench::FindProcess("quillon470-cli", marker) : started;
  const auto before = q470::bench::VoluntarySwitches(pid);
  const auto from = Clock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  const auto after = q470::bench::VoluntarySwitches(pid);
  const double seconds = std::chrono::duration<double>(Clock::now() - from).count();
  int status = 0;
  ::waitpid(started, &status, 0);
  long main = 0, all = 0;
  for (const auto& [thread, count] : after) {
    const auto was = before.find(thread);
    const long woke = count - (was != before.end() ? was->second : 0);
    all += woke;
    if (thread == pid) main = woke;
  }
  if (pid < 0 || before.empty() || after.empty()) {
    std::printf("silent device: the program was not found while it waited\n");
    return;
  }
  std::printf(
      "silent device (no answer to R004), %.2f s of the wait: main thread %.1f "
      "wake-ups/s, all %zu threads %.1f/s\n",
      seconds, main / seconds, after.size(), all / seconds);
}

// Bytes sent and received, the replies (received CRs) and the requests as
// sent (each with its CR), from a trace's TX and RX lines.
void CountTraceBytes(const fs::path& trace, long& sent, long& received, long& replies,
                     std::vector<std::string>& requests) {
  std::ifstream in(trace);
  sent = received = replies = 0;
  requests.clear();
  std::string request;
  for (std::string line; std::getline(in, line);) {
    const std::size_t tx = line.find(" TX  ");
    const std::size_t rx = line.find(" RX  ");
    const std::size_t at = tx != std::string::npos ? tx : rx;
    if (at == std::string::npos) continue;
    // Hex pairs follow until two blanks before the text column.
    std::istringstream hex(line.substr(at + 5, 16 * 3));
    long n = 0;
    for (std::string pair; hex >> pair && pair.size() == 2;) {
      ++n;
      const bool end = pair == "0D" || pair == "0d";
      if (rx != std::string::npos && end) ++replies;
      if (tx == std::string::npos) continue;
      request += static_cast<char>(std::stoi(pair, nullptr, 16));
      if (end) {
        requests.push_back(request);
        request.clear();
      }
    }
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

// The least a program can do for a fetch, in a child process of its own:
// send `requests` one after the other to `device` and wait for each reply's
// CR (the terminal in line mode with CR as its end of line, as the program
// has it), keeping nothing. Against the same paced simulator this shows what
// the simulator and the kernel take beyond the wire-time limit.
Run BareRequester(const std::string& device, const std::vector<std::string>& requests) {
  const auto start = Clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY);
    termios lines{};
    ::tcgetattr(fd, &lines);
    ::cfmakeraw(&lines);
    for (cc_t& c : lines.c_cc) c = _POSIX_VDISABLE;
    lines.c_lflag |= ICANON;
    lines.c_cc[VEOL] = '\r';
    lines.c_cc[VMIN] = 1;
    ::tcsetattr(fd, TCSANOW, &lines);
    char buffer[4096];
    for (const std::string& request : requests) {
      if (::write(fd, request.data(), request.size()) != static_cast<ssize_t>(request.size()))
        ::_exit(1);
      for (bool ended = false; !ended;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 2000) <= 0) ::_exit(1);
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) ::_exit(1);
        ended = std::memchr(buffer, '\r', static_cast<std::size_t>(n)) != nullptr;
      }
    }
    ::_exit(0);
  }
  return WaitMeasured(pid, start);
}

// The archive as it is after a fetch of the device: that fetch's image
// alone.
void ArchiveHolding(const fs::path& folder, const fs::path& image) {
  const fs::path archive = folder / "data" / "Quillon470" / "archive";
  std::error_code ignored;
  fs::remove_all(archive, ignored);
  fs::create_directories(archive);
  fs::permissions(archive, fs::perms::owner_all);
  fs::copy_file(image, archive / image.filename());
}

// A repeat fetch of `records` plus `added` measured since, beside a whole
// reading of the same device, both paced; false when one failed.
bool MeasureRepeat(const Program& program, const fs::path& folder, long records, long added,
                   double startUp) {
  const fs::path memory = folder / "repeat-memory.txt";
  std::ofstream(memory, std::ios::binary) << MemoryWithRecords(records);
  std::string addedRecords;
  {
    std::istringstream lines(MemoryWithRecords(added));
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("record ", 0) == 0) addedRecords += line + "\n";
    }
  }
  const fs::path measured = folder / "measured.txt";
  std::ofstream(measured, std::ios::binary) << addedRecords;

  // The image of the fetch before: the records without the new ones.
  const fs::path archive = folder / "data" / "Quillon470" / "archive";
  std::error_code ignored;
  fs::remove_all(archive, ignored);
  {
    q470::test::SimProcess sim(memory.string(), program.SimArgs({}));
    RunMeasured(program.Command(sim, {"/E3", program.File(folder / "before.dat")}));
  }
  fs::path image;
  for (const auto& entry : fs::directory_iterator(archive, ignored)) image = entry.path();
  if (image.empty()) return false;
  const fs::path kept = folder / image.filename();
  fs::copy_file(image, kept, fs::copy_options::overwrite_existing);

  bool ended = true;
  double walls[2] = {0, 0};
  for (const bool whole : {false, true}) {
    std::vector<std::string> how = {"/E3"};
    if (whole) how.insert(how.begin(), "--full");
    const std::vector<std::string> measuredArgs = {"--measured", measured.string()};
    long sent = 0, received = 0, replies = 0;
    std::vector<std::string> requests;
    {
      ArchiveHolding(folder, kept);
      q470::test::SimProcess sim(memory.string(), program.SimArgs(measuredArgs));
      const fs::path trace = folder / "repeat-trace.txt";
      std::vector<std::string> rest = {"--trace", program.File(trace)};
      rest.insert(rest.end(), how.begin(), how.end());
      rest.push_back(program.File(folder / "count.dat"));
      RunMeasured(program.Command(sim, rest));
      CountTraceBytes(trace, sent, received, replies, requests);
    }
    ArchiveHolding(folder, kept);
    std::vector<std::string> pacedArgs = measuredArgs;
    pacedArgs.push_back("--pace");
    q470::test::SimProcess sim(memory.string(), program.SimArgs(pacedArgs));
    std::vector<std::string> rest = how;
    rest.push_back(program.File(folder / (whole ? "whole.dat" : "repeat.dat")));
    const Run run = RunMeasured(program.Command(sim, rest));
    if (run.exitStatus != 0) ended = false;
    const double wire = received / kBytesPerSecond;
    walls[whole ? 1 : 0] = run.wallSeconds - startUp;
    std::printf(
        "%s of %ld records, %ld new (paced): exit %d, %zu requests, %ld bytes received, "
        "wall %.2f s = %.3f x the wire time of its exchange (%.2f s)\n",
        whole ? "whole reading (--full)" : "repeat fetch", records + added, added,
        run.exitStatus, requests.size(), received, walls[whole ? 1 : 0],
        walls[whole ? 1 : 0] / wire, wire);
  }
  std::printf("  the repeat fetch takes %.1f %% of the whole reading's time; files %s\n",
              100 * walls[0] / walls[1],
              q470::bench::SameFile(folder / "repeat.dat", folder / "whole.dat") ? "the same"
                                                                                  : "DIFFER");
  return ended && q470::bench::SameFile(folder / "repeat.dat", folder / "whole.dat");
}

}  // namespace

int main(int argc, char** argv) {
  long records = 20000;
  long pacedRecords = 100;
  bool syscalls = false;
  bool floor = false;
  bool archive = true;
  long repeatNew = 0;
  Program program;
  program.linuxCli = Q470_BIN_DIR "/quillon470-cli";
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
    } else if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc) {
      repeatNew = std::atol(argv[++i]);
    } else if (std::strcmp(argv[i], "--cli") == 0 && i + 1 < argc) {
      program.linuxCli = argv[++i];
    } else if (std::strcmp(argv[i], "--wine") == 0 && i + 1 < argc) {
      program.windowsCli = argv[++i];
    } else if (std::strcmp(argv[i], "--com") == 0 && i + 1 < argc) {
      program.com = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr,
                   "usage: fetch-bench [--records N] [--paced-records N] [--syscalls] [--floor] "
                   "[--no-archive] [--repeat NEW] [--cli PROGRAM] [--wine EXE [--com N]]\n");
      return 64;
    }
  }
  if (program.UnderWine() && std::getenv("WINEPREFIX") == nullptr) {
    std::fprintf(stderr, "fetch-bench: --wine needs WINEPREFIX\n");
    return 64;
  }

  const fs::path folder =
      fs::temp_directory_path() / ("q470-fetch-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder / "program");
  // Every fetch keeps its image in the archive, which is part of its cost;
  // the bench's archive is its own, not the user's.
  ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
  // Marks the programs this bench starts, to find them under Wine.
  const std::string marker = "Q470_FETCH_BENCH=" + std::to_string(::getpid());
  ::setenv("Q470_FETCH_BENCH", std::to_string(::getpid()).c_str(), 1);
  double startUp = 0;
  if (program.UnderWine()) {
    // ZIVID.txt goes beside the program: a copy in the bench's folder.
    const fs::path copy = folder / "program" / "quillon470-cli.exe";
    fs::copy_file(program.windowsCli, copy);
    program.windowsCli = copy.string();
    std::vector<double> walls;
    for (int i = 0; i < 3; ++i)
      walls.push_back(RunMeasured({"wine", copy.string(), "--version"}).wallSeconds);
    std::sort(walls.begin(), walls.end());
    startUp = walls[1];
    std::printf("under Wine: start-up (\"--version\", median of 3) %.2f s\n", startUp);
  }

  bool fetchesEnded = true;
  for (const bool paced : {true, false}) {
    if (!paced && program.UnderWine()) break;
    const long n = paced ? pacedRecords : records;
    const fs::path memory = folder / "memory.txt";
    std::ofstream(memory, std::ios::binary) << MemoryWithRecords(n);

    // The bytes on the line, from a traced unpaced fetch.
    long sent = 0, received = 0, replies = 0;
    std::vector<std::string> requests;
    {
      q470::test::SimProcess sim(memory.string(), program.SimArgs({}));
      const fs::path trace = folder / "trace.txt";
      std::vector<std::string> rest = {"--trace", program.File(trace), "/E3",
                                       program.File(folder / "count.dat")};
      rest.insert(rest.begin(), archive ? "--full" : "--no-archive");
      RunMeasured(program.Command(sim, rest));
      CountTraceBytes(trace, sent, received, replies, requests);
    }

    std::vector<std::string> simArgs;
    if (paced) simArgs.push_back("--pace");
    Run run;
    std::uintmax_t fileSize = 0;
    double serverSeconds = 0;
    {
      q470::test::SimProcess sim(memory.string(), program.SimArgs(simArgs));
      const fs::path out = folder / "mess.dat";
      // Without an archive every fetch reads whole (and an older program
      // that knows no --full can be measured).
      std::vector<std::string> rest = {archive ? "--full" : "--no-archive", "/E3",
                                       program.File(out)};
      const pid_t server = program.UnderWine() ? WineServer() : -1;
      const double serverBefore = server > 0 ? ProcessorSeconds(server) : 0;
      run = RunMeasured(program.Command(sim, rest));
      if (server > 0) serverSeconds = ProcessorSeconds(server) - serverBefore;
      std::error_code ignored;
      fileSize = fs::file_size(out, ignored);
    }
    const double wire = received / kBytesPerSecond;
    const double wall = run.wallSeconds - startUp;
    if (run.exitStatus != 0) fetchesEnded = false;
    std::printf("%s fetch of %ld records: exit %d, %ld bytes sent, %ld received, file %ju bytes\n",
                paced ? "paced (9600 baud)" : "unpaced", n, run.exitStatus, sent, received,
                fileSize);
    std::printf("  wall %.2f s%s%s, processor %.3f s = %.2f %% of wall, peak resident %.1f MB\n",
                run.wallSeconds, program.UnderWine() ? " less the start-up" : "",
                paced ? (" = " + std::to_string(wall / wire).substr(0, 5) +
                         " x the wire-time limit " + std::to_string(wire).substr(0, 6) + " s")
                            .c_str()
                      : "",
                run.cpuSeconds, 100 * run.cpuSeconds / run.wallSeconds, run.maxResidentKb / 1024.0);
    if (paced) {
      // The simulated device writes each byte of a reply as its wire time
      // ends, the first one byte time after the request: a reply of n bytes
      // could end n byte times after its request. The rest, per reply, is the
      // program's (from the CR to the next request) and the simulator's (its
      // wake-ups for the request and for each byte's time).
      std::printf("  %ld replies: %.2f ms a reply beyond the wire time\n", replies,
                  replies > 0 ? 1000 * (wall - wire) / static_cast<double>(replies) : 0.0);
      // The simulator's and the kernel's share of that: the same requests
      // from a program that does nothing else.
      q470::test::SimProcess bareSim(memory.string(), {"--pace"});
      const Run bare = BareRequester(bareSim.DevicePath(), requests);
      std::printf(
          "  a bare requester of the same %zu requests: exit %d, wall %.2f s = %.3f x the limit, "
          "%.2f ms a reply beyond the wire time\n",
          requests.size(), bare.exitStatus, bare.wallSeconds, bare.wallSeconds / wire,
          replies > 0 ? 1000 * (bare.wallSeconds - wire) / static_cast<double>(replies) : 0.0);
      if (bare.exitStatus != 0) fetchesEnded = false;
      std::printf(
          "  wake-ups (voluntary context switches, all threads): %ld = %.3f per received "
          "byte\n",
          run.wakeUps, received > 0 ? static_cast<double>(run.wakeUps) / received : 0.0);
    }
    if (program.UnderWine()) {
      std::printf("  the Wine server meanwhile: processor %.3f s\n", serverSeconds);
    }

    if (paced && syscalls && !program.UnderWine()) {
      if (!HaveStrace()) {
        std::printf("  system calls: strace is not installed\n");
        continue;
      }
      q470::test::SimProcess sim(memory.string(), simArgs);
      const fs::path summary = folder / "strace.txt";
      RunMeasured({"/usr/bin/strace", "-f", "-c", "-o", summary.string(), program.linuxCli,
                   "--port", sim.DevicePath(), "/E3", (folder / "strace.dat").string()});
      const long calls = StraceTotal(summary);
      std::printf("  system calls: %ld = %.2f per received byte\n", calls,
                  received > 0 ? static_cast<double>(calls) / received : 0.0);
    }
    if (paced) MeasureSilence(program, memory, folder, marker);
  }
  if (repeatNew > 0 && !MeasureRepeat(program, folder, pacedRecords, repeatNew, startUp)) {
    fetchesEnded = false;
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
  return fetchesEnded ? 0 : 1;
}
