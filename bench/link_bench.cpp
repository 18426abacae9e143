// How much the request layer costs, measured against kt470-sim on one
// pseudo-terminal in one run:
//  1. request round trips per second through DeviceLink (one byte per write,
//     waiting through the Host's tick waiter), against a bare termios loop
//     (one write, poll, read until CR) on the same line;
//  2. the processor time spent while DeviceLink waits for a device that does
//     not answer (about one second until the time-out): it must stay near 0.
//
// usage: link-bench [--seconds S] [--pace]
//   --pace  the simulator sends its replies at 9600 baud, as the real line does.

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "device/link.h"
#include "support/recording_host.h"
#include "support/sim_process.h"

namespace {

using Clock = std::chrono::steady_clock;

double CpuSeconds(int who) {
  rusage usage{};
  ::getrusage(who, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double Elapsed(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

struct Rate {
  long requests = 0;
  double seconds = 0;
  double cpuSeconds = 0;
  double PerSecond() const { return requests / seconds; }
};

Rate LinkRoundTrips(q470::DeviceLink& link, double seconds) {
  Rate rate;
  const double cpuBefore = CpuSeconds(RUSAGE_SELF);
  const auto start = Clock::now();
  while (Elapsed(start) < seconds) {
    const q470::Answer answer = link.SendRequest("R002");
    if (!answer.Complete() || answer.Text != "OK") {
      std::fprintf(stderr, "link-bench: unexpected reply \"%s\"\n", answer.Text.c_str());
      break;
    }
    ++rate.requests;
  }
  rate.seconds = Elapsed(start);
  rate.cpuSeconds = CpuSeconds(RUSAGE_SELF) - cpuBefore;
  return rate;
}

// The least a program can do on this line: raw termios, one write per
// request, poll, read whatever is there until the CR.
Rate BareRoundTrips(const std::string& path, double seconds) {
  Rate rate;
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return rate;
  termios raw{};
  ::tcgetattr(fd, &raw);
  ::cfmakeraw(&raw);
  raw.c_cflag |= CLOCAL | CREAD;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  ::cfsetspeed(&raw, B9600);
  ::tcsetattr(fd, TCSANOW, &raw);

  const double cpuBefore = CpuSeconds(RUSAGE_SELF);
  const auto start = Clock::now();
  while (Elapsed(start) < seconds) {
    if (::write(fd, "R002\r", 5) != 5) break;
    bool complete = false;
    while (!complete) {
      pollfd pfd{fd, POLLIN, 0};
      if (::poll(&pfd, 1, 1000) <= 0) break;
      char buffer[64];
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n <= 0) break;
      complete = std::memchr(buffer, '\r', static_cast<std::size_t>(n)) != nullptr;
    }
    if (!complete) break;
    ++rate.requests;
  }
  rate.seconds = Elapsed(start);
  rate.cpuSeconds = CpuSeconds(RUSAGE_SELF) - cpuBefore;
  ::close(fd);
  return rate;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 3;
  bool pace = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--pace") == 0)
      pace = true;
    else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
      seconds = std::atof(argv[++i]);
  }

  const auto memory = std::filesystem::temp_directory_path() /
                      ("link-bench-" + std::to_string(::getpid()) + ".txt");
  std::ofstream(memory) << "R004 KT470 V2.10\n";
  std::vector<std::string> simArgs{"--no-answer", "R004"};
  if (pace) simArgs.push_back("--pace");
  auto sim = std::make_unique<q470::test::SimProcess>(memory.string(), simArgs);
  const std::string path = sim->DevicePath();

  q470::test::RecordingHost host;
  q470::DeviceLink link(host, [path] { return q470::PortLookup{1, path, false}; });
  host.onTick = [&link] { link.Tick(); };

  std::printf("kt470-sim on %s%s, %.1f s per loop\n", path.c_str(),
              pace ? " (replies paced at 9600 baud)" : "", seconds);

  if (!link.OpenLink().Opened()) return 1;
  link.PurgeInput();
  const Rate viaLink = LinkRoundTrips(link, seconds);
  link.CloseLink();
  const Rate bare = BareRoundTrips(path, seconds);
  std::printf("round trips through DeviceLink : %8.0f /s  (%ld in %.2f s, cpu %.3f s)\n",
              viaLink.PerSecond(), viaLink.requests, viaLink.seconds, viaLink.cpuSeconds);
  std::printf("round trips, bare termios loop : %8.0f /s  (%ld in %.2f s, cpu %.3f s)\n",
              bare.PerSecond(), bare.requests, bare.seconds, bare.cpuSeconds);
  std::printf("DeviceLink / bare              : %8.2f\n", viaLink.PerSecond() / bare.PerSecond());

  // A device that stays silent: the wait lasts until the 10-tick time-out.
  if (!link.OpenLink().Opened()) return 1;
  const double cpuBefore = CpuSeconds(RUSAGE_SELF);
  const auto start = Clock::now();
  const bool answered = link.SendRequest("R004").Complete();
  const double waited = Elapsed(start);
  const double cpu = CpuSeconds(RUSAGE_SELF) - cpuBefore;
  link.CloseLink();
  std::printf("silent device: waited %.3f s, cpu %.3f ms (%.3f %% of one core)%s\n", waited,
              cpu * 1000, 100 * cpu / waited, answered ? "  [no time-out?]" : "");

  sim->Stop();
  std::printf("kt470-sim over the whole run: cpu %.3f s\n", CpuSeconds(RUSAGE_CHILDREN));
  std::filesystem::remove(memory);
  return 0;
}
