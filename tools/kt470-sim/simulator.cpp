#include "simulator.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

namespace kt470sim {

namespace {

using namespace std::chrono_literals;

// 10 bits a byte (start, 8 data, stop) at 9600 bit/s.
constexpr std::chrono::nanoseconds kByteTime{1'000'000'000LL * 10 / 9600};
// How long the line stays up after half a reply before it is pulled, so the
// program sees the bytes arrive first.
constexpr auto kHangUpPause = 20ms;

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

Simulator::Simulator(const SimOptions& options, DeviceMemory& memory, PseudoTerminal& line,
                     int logFd)
    : options_(options), device_(memory), line_(line), logFd_(logFd) {}

void Simulator::Run(int signalFd) {
  for (;;) {
    pollfd fds[3] = {{signalFd, POLLIN, 0}, {-1, POLLIN, 0}, {-1, 0, 0}};
    if (!line_.HungUp()) {
      fds[1].fd = line_.WatchFd();
      fds[2].fd = line_.MasterFd();
      fds[2].events = static_cast<short>(POLLIN | (outputBlocked_ ? POLLOUT : 0));
    }
    const int waitMs = MillisecondsToNextOutput();
    timespec timeout{waitMs / 1000, (waitMs % 1000) * 1'000'000L};
    // Sub-millisecond precision matters for the paced bytes.
    if (!output_.empty() && !outputBlocked_) {
      const auto left =
          std::chrono::duration_cast<std::chrono::nanoseconds>(output_.front().due - Clock::now());
      const long long ns = left.count() < 0 ? 0 : left.count();
      timeout = {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
    }
    const int rc = ::ppoll(fds, 3, waitMs < 0 ? nullptr : &timeout, nullptr);
    if (rc < 0 && errno != EINTR) return;
    if (fds[0].revents & POLLIN) return;  // SIGTERM or SIGINT

    // Connection changes first: a request that arrives after the program
    // reopened the line belongs to the new connection.
    if (!line_.HungUp() && line_.ConnectionEnded()) {
      device_.EndConnection();
      request_.clear();
    }
    if (!line_.HungUp() && (fds[2].revents & POLLOUT)) outputBlocked_ = false;
    if (!line_.HungUp() && (fds[2].revents & (POLLIN | POLLHUP | POLLERR))) TakeInput();
    SendDueOutput();
  }
}

int Simulator::MillisecondsToNextOutput() const {
  if (output_.empty() || outputBlocked_) return -1;
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(output_.front().due - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

void Simulator::TakeInput() {
  char buffer[4096];
  const ssize_t n = ::read(line_.MasterFd(), buffer, sizeof buffer);
  if (n <= 0) {
    // Nobody can hang up our end while we hold the slave; should it happen
    // anyway, stop listening instead of waking up for it again and again.
    if (n == 0 || (errno != EAGAIN && errno != EINTR)) line_.HangUp();
    return;
  }
  for (ssize_t i = 0; i < n && !line_.HungUp(); ++i) {
    if (buffer[i] == '\r') {
      HandleRequest(request_);
      request_.clear();
    } else {
      request_ += buffer[i];
    }
  }
}

void Simulator::HandleRequest(const std::string& command) {
  // On a line set up otherwise the device receives garbled bytes and
  // answers nothing; the test sees the settings in the simulator's errors.
  std::string how;
  if (!line_.HasDeviceSettings(how)) {
    if (how != wrongSettingsShown_) {
      wrongSettingsShown_ = how;
      std::fprintf(stderr,
                   "kt470-sim: the line is set to %s, the device to 9600 baud 8N1: "
                   "no answer\n",
                   how.c_str());
    }
    return;
  }
  Log(command);
  if (options_.hangUpAfter >= 0 && requestsHandled_ >= options_.hangUpAfter) {
    line_.HangUp();
    output_.clear();
    return;
  }
  ++requestsHandled_;

  bool answer = true, refuse = false, hangUpMid = false;
  std::string stray;
  auto delay = Clock::duration(std::chrono::milliseconds(options_.latencyMs));
  for (std::size_t i = 0; i < options_.faults.size(); ++i) {
    const Fault& fault = options_.faults[i];
    if (!StartsWith(command, fault.command) || ++faultCounts_[i] != fault.occurrence) continue;
    switch (fault.kind) {
      case Fault::Kind::NoAnswer: answer = false; break;
      case Fault::Kind::Refuse: refuse = true; break;
      case Fault::Kind::HangUpMid: hangUpMid = true; break;
      case Fault::Kind::Late: delay += std::chrono::milliseconds(fault.milliseconds); break;
      case Fault::Kind::Stray: stray += fault.text; break;
    }
  }
  // A command that is refused or not answered is not carried out either.
  if (!answer) return;
  const std::string reply = refuse ? std::string("\\") : device_.Answer(command);
  std::string bytes = stray + reply + (options_.crlf ? "\r\n" : "\r");
  if (hangUpMid) bytes.resize(bytes.size() / 2);
  Schedule(bytes, delay, hangUpMid);
}

void Simulator::Schedule(const std::string& bytes, Clock::duration delay, bool hangUpAfter) {
  // The device answers one request after the other: a reply never overtakes
  // the one before.
  auto due = Clock::now() + delay;
  if (!output_.empty() && output_.back().due > due) due = output_.back().due;
  if (options_.pace) {
    for (char b : bytes) {
      due += kByteTime;
      output_.push_back({due, std::string(1, b)});
    }
  } else if (!bytes.empty()) {
    output_.push_back({due, bytes});
  }
  if (hangUpAfter) output_.push_back({due + kHangUpPause, std::string(), true});
}

void Simulator::SendDueOutput() {
  while (!output_.empty() && !outputBlocked_ && !line_.HungUp() &&
         output_.front().due <= Clock::now()) {
    Output& next = output_.front();
    if (next.hangUp) {
      line_.HangUp();
      output_.clear();
      return;
    }
    const ssize_t n = ::write(line_.MasterFd(), next.bytes.data(), next.bytes.size());
    if (n < 0) {
      if (errno == EAGAIN)
        outputBlocked_ = true;
      else if (errno != EINTR)
        output_.pop_front();  // not deliverable: drop it
      continue;
    }
    next.bytes.erase(0, static_cast<std::size_t>(n));
    if (next.bytes.empty()) output_.pop_front();
  }
}

void Simulator::Log(const std::string& command) {
  if (logFd_ < 0) return;
  const std::string line = command + "\n";
  // One write on an O_APPEND file: a reader never sees half a line.
  [[maybe_unused]] const ssize_t n = ::write(logFd_, line.data(), line.size());
}

}  // namespace kt470sim
