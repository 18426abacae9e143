// The simulated device at work: takes requests off the line, answers them
// from its memory, and plays the faults and the timing it was told to.
// Waits in ppoll only: an idle simulator costs no processor time.
#pragma once

#include <chrono>
#include <deque>
#include <map>
#include <string>

#include "device_memory.h"
#include "kt470_device.h"
#include "pseudo_terminal.h"
#include "sim_options.h"

namespace kt470sim {

class Simulator {
 public:
  Simulator(const SimOptions& options, DeviceMemory& memory, PseudoTerminal& line, int logFd);

  // Runs until a signal arrives on `signalFd`.
  void Run(int signalFd);

 private:
  using Clock = std::chrono::steady_clock;

  // Bytes to put on the line at a given time; `hangUp` closes the line
  // instead.
  struct Output {
    Clock::time_point due;
    std::string bytes;
    bool hangUp = false;
  };

  void TakeInput();
  void HandleRequest(const std::string& command);
  void Schedule(const std::string& bytes, Clock::duration delay, bool hangUpAfter);
  void SendDueOutput();
  int MillisecondsToNextOutput() const;
  void Log(const std::string& command);

  const SimOptions& options_;
  Kt470Device device_;
  PseudoTerminal& line_;
  int logFd_;
  std::string request_;  // bytes received since the last CR
  int requestsHandled_ = 0;
  std::map<std::size_t, int> faultCounts_;  // per fault: matching commands seen
  std::deque<Output> output_;
  bool outputBlocked_ = false;      // the line's queue is full: wait until writable
  std::string wrongSettingsShown_;  // the wrong line settings last reported
};

}  // namespace kt470sim
