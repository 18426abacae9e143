// What waiting for the KT470 to be plugged in costs (quillon470-cli --wait):
//  - wake-ups a second while the program waits: the voluntary context
//    switches of its main thread and of all its threads, over --seconds S
//    (default 3) after it said "Warte auf KT470 …";
//  - how soon the job starts once the port appears: from the moment the
//    port appears to the first request kt470-sim receives, over --rounds N
//    (default 5): least, median and most.
// On Linux the port is a link to the simulator's pseudo-terminal, made under
// another name and renamed into place as udev makes /dev/kt470, named with
// --port.
//
// With --wine EXE the program is quillon470-cli.exe under Wine (WINEPREFIX
// set, its server running; the Wine stage does both), the simulator on the
// prefix's COM port --com N (default 7). The port appears as the prefix's
// link dosdevices/comN (named with --port: found by the look every 0.3 s),
// or with --registry as the adapter's registry key written by "wine reg
// add" while the link is there (the way a first plug-in shows on Windows;
// timed from the start of that call, so its own start-up counts too, and
// that call's time is shown apart).
//
// usage: wait-bench [--seconds S] [--rounds N] [--wine EXE [--com N] [--registry]]
// Exits with 1 when a job did not end "Fertig".

#include <signal.h>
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
#include "support/files.h"
#include "support/sim_process.h"
#include "support/temp_folder.h"
#include "thread_wakeups.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using q470::bench::Clock;

constexpr char kCompositeKey[] =
    "HKLM\\SYSTEM\\CurrentControlSet\\Enum\\USB\\Vid_10C4&Pid_830F&Mi_00";

struct Options {
  double seconds = 3;
  int rounds = 5;
  std::string windowsCli;  // empty: the Linux CLI of this build
  int com = 7;
  bool registry = false;

  bool UnderWine() const { return !windowsCli.empty(); }
};

std::string WindowsPath(const fs::path& file) {
  std::string name = "Z:" + file.string();
  std::replace(name.begin(), name.end(), '/', '\\');
  return name;
}

// Starts `args` with standard output into `out` and standard error nowhere.
pid_t StartInto(std::vector<std::string> args, const fs::path& out) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

std::string ReadWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Polls `done` every millisecond until it holds or `limit` has passed.
template <typename Done>
bool Until(Done done, std::chrono::seconds limit = std::chrono::seconds(60)) {
  const auto deadline = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Makes `link` name `target` at once, as udev does: made under another
// name, then renamed into place.
void MakeLink(const std::string& target, const fs::path& link) {
  const fs::path made = link.parent_path() / (".made-" + link.filename().string());
  fs::remove(made);
  fs::create_symlink(target, made);
  fs::rename(made, link);
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

struct Round {
  double startedAfter = -1;  // seconds from the port's appearance to the first request
  double appearing = 0;      // seconds the appearance itself took (wine reg add)
  long mainWakeUps = 0, allWakeUps = 0;
  std::size_t threads = 0;
  double sampled = 0;
  bool done = false;
};

// Runs a shell command; true when it ended with status 0.
bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }

Round OneRound(const Options& options, const fs::path& folder, const std::string& marker,
               bool sampleWakeUps) {
  Round round;
  const char* prefix = std::getenv("WINEPREFIX");
  const fs::path port =
      options.UnderWine() ? fs::path(prefix) / "dosdevices" / ("com" + std::to_string(options.com))
                          : folder / "kt470";
  fs::remove(port);
  if (options.registry) {
    // The key is absent on the first round; only a failed add below matters.
    (void)Shell("wine reg delete '" + std::string(kCompositeKey) + "' /f >/dev/null 2>&1");
  }
  // The device is there before the program; the registry case links it at
  // once, the others when it is to appear.
  q470::test::SimProcess sim(q470::test::kDeviceMemory.string());
  if (options.registry) MakeLink(sim.DevicePath(), port);

  const fs::path out = folder / "out.txt";
  const fs::path file = folder / "mess.dat";
  std::vector<std::string> args;
  if (options.UnderWine()) {
    args = {"wine", options.windowsCli, "--wait", "60"};
    if (!options.registry) args.insert(args.end(), {"--port", "COM" + std::to_string(options.com)});
    args.insert(args.end(), {"/E3", WindowsPath(file)});
  } else {
    args = {Q470_BIN_DIR "/quillon470-cli",
            "--wait",
            "60",
            "--port",
            port.string(),
            "/E3",
            file.string()};
  }
  const pid_t started = StartInto(args, out);
  if (started < 0 ||
      !Until([&] { return ReadWhole(out).find("Warte auf KT470") != std::string::npos; })) {
    std::fprintf(stderr, "wait-bench: the program did not say that it waits\n");
    if (started > 0) ::kill(started, SIGKILL);
    return round;
  }
  const pid_t pid =
      options.UnderWine() ? q470::bench::FindProcess("quillon470-cli", marker) : started;

  if (sampleWakeUps) {
    const auto before = q470::bench::VoluntarySwitches(pid);
    const auto from = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(options.seconds));
    const auto after = q470::bench::VoluntarySwitches(pid);
    round.sampled = Seconds(Clock::now() - from);
    round.threads = after.size();
    for (const auto& [thread, count] : after) {
      const auto was = before.find(thread);
      const long woke = count - (was != before.end() ? was->second : 0);
      round.allWakeUps += woke;
      if (thread == pid) round.mainWakeUps = woke;
    }
  }

  const auto appeared = Clock::now();
  if (options.registry) {
    if (!Shell("wine reg add '" + std::string(kCompositeKey) +
               "\\0001_00\\Device Parameters' /v PortName /d COM" + std::to_string(options.com) +
               " /f >/dev/null 2>&1"))
      std::fprintf(stderr, "wait-bench: wine reg add failed\n");
    round.appearing = Seconds(Clock::now() - appeared);
  } else {
    MakeLink(sim.DevicePath(), port);
  }
  if (Until([&] { return !sim.Log().empty(); }))
    round.startedAfter = Seconds(Clock::now() - appeared);
  int status = 0;
  ::waitpid(started, &status, 0);
  round.done = WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
               ReadWhole(out).find("Fertig") != std::string::npos;
  fs::remove(port);
  return round;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      options.seconds = std::atof(argv[++i]);
    } else if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
      options.rounds = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--wine") == 0 && i + 1 < argc) {
      options.windowsCli = argv[++i];
    } else if (std::strcmp(argv[i], "--com") == 0 && i + 1 < argc) {
      options.com = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--registry") == 0) {
      options.registry = true;
    } else {
      std::fprintf(stderr,
                   "usage: wait-bench [--seconds S] [--rounds N] [--wine EXE [--com N] "
                   "[--registry]]\n");
      return 2;
    }
  }
  if (options.UnderWine() && std::getenv("WINEPREFIX") == nullptr) {
    std::fprintf(stderr, "wait-bench: --wine needs WINEPREFIX\n");
    return 2;
  }
  if (options.registry && !options.UnderWine()) {
    std::fprintf(stderr, "wait-bench: --registry is for --wine\n");
    return 2;
  }
  // Marks the programs this bench starts, to find them under Wine.
  const std::string marker = "Q470_WAIT_BENCH=" + std::to_string(::getpid());
  ::putenv(const_cast<char*>(marker.c_str()));
  const q470::test::TempFolder folder{"wait-bench"};

  std::vector<double> latencies;
  bool allDone = true;
  for (int i = 0; i < options.rounds; ++i) {
    const Round round = OneRound(options, folder.Root(), marker, i == 0);
    allDone = allDone && round.done;
    if (i == 0 && round.sampled > 0) {
      std::printf("waiting, %.2f s: main thread %.1f wake-ups/s, all %zu threads %.1f/s\n",
                  round.sampled, round.mainWakeUps / round.sampled, round.threads,
                  round.allWakeUps / round.sampled);
    }
    if (round.startedAfter < 0) {
      std::printf("round %d: the job never started\n", i + 1);
      continue;
    }
    latencies.push_back(round.startedAfter);
    if (options.registry) {
      // The key is written somewhere inside the call: the job started at
      // most the first figure and at least the second after the writing.
      std::printf(
          "round %d: first request %.3f s after \"wine reg add\" started, %.3f s after it "
          "returned\n",
          i + 1, round.startedAfter, round.startedAfter - round.appearing);
    } else {
      std::printf("round %d: first request %.3f s after the port appeared\n", i + 1,
                  round.startedAfter);
    }
  }
  if (!latencies.empty()) {
    std::sort(latencies.begin(), latencies.end());
    std::printf("job started after the port appeared: least %.3f s, median %.3f s, most %.3f s\n",
                latencies.front(), latencies[latencies.size() / 2], latencies.back());
  }
  return allDone && latencies.size() == static_cast<std::size_t>(options.rounds) ? 0 : 1;
}
