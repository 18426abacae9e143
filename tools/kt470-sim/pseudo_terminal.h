// The device end of the line: a pseudo-terminal whose other end (the slave,
// /dev/pts/N) the program under test opens as its serial port.
#pragma once

#include <string>

namespace kt470sim {

class PseudoTerminal {
 public:
  PseudoTerminal() = default;
  ~PseudoTerminal() { HangUp(); }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // Creates the pair, puts the line in raw mode and starts watching who
  // opens it. False with `error` set on failure.
  bool Create(std::string& error);

  const std::string& SlavePath() const { return slavePath_; }
  int MasterFd() const { return master_; }
  int WatchFd() const { return watch_; }

  // Reads the pending open/close events; true when the last program that
  // had the line open has closed it (the end of a connection).
  bool ConnectionEnded();

  // Whether the program has set the line up as the device's own: 9600 baud,
  // 8 data bits, no parity, one stop bit, no flow control. The program sets
  // these on its end, and a pseudo-terminal shows them on ours. When not,
  // `how` says what the line is set to.
  bool HasDeviceSettings(std::string& how) const;

  // Closes the device end: the program's port sees a hang-up, as when the
  // cable is pulled. The device path disappears.
  void HangUp();
  bool HungUp() const { return master_ < 0; }

 private:
  int master_ = -1;
  int ownSlave_ = -1;  // keeps the line up between the program's opens
  int watch_ = -1;     // inotify on the slave's device node
  int openers_ = 0;
  std::string slavePath_;
};

}  // namespace kt470sim
