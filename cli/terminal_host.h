// The CLI's Host: boxes go to standard error as "TITLE: TEXT"; on a terminal
// the status is one updating line with the count, the total and the time
// left, otherwise only the final status is printed. Waiting blocks in poll.
#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "base/host.h"
#include "base/tick_waiter.h"

namespace q470 {

class TerminalHost : public Host {
 public:
  TerminalHost(std::FILE* out, std::FILE* err, bool outIsTerminal, std::function<void()> onTick);

  void SetStatus(const std::string& text) override;
  void SetProgress(const std::string& text, long done, long total) override;
  // Printed once as a line of its own where only the final status is shown
  // otherwise, so that a log of an unattended run says why it took long.
  void SetWaitStatus(const std::string& text) override;
  void SetBusyCursor(bool) override {}
  // An unattended run never asks; a destructive step is not taken unasked.
  bool Confirm(const std::string&) override { return false; }
  void ProcessMessages(int portFd) override { waiter_.Wait(portFd); }
  void ProcessMessagesFor(int wait, std::chrono::milliseconds atMost) override {
    waiter_.Pause(wait, atMost);
  }

  // Ends the status line: prints the final status where only that is shown.
  void Finish();
  const std::string& Status() const { return status_; }

 protected:
  void ErrorBox(const std::string& text) override { Box("Fehler", text); }
  // The reason follows the box as a line of its own.
  void ErrorBoxWithReason(const std::string& text, const std::string& reason) override;
  void InfoBox(const std::string& text) override { Box("Informationen", text); }

 private:
  void Box(const char* title, const std::string& text);
  void ShowLine(const std::string& line);
  std::string TimeLeft(long done, long total);

  std::FILE* out_;
  std::FILE* err_;
  bool terminal_;
  bool lineOpen_ = false;
  std::string status_;
  std::string phase_;  // the word of the current progress text
  std::chrono::steady_clock::time_point phaseStart_;
  TickWaiter waiter_;
};

}  // namespace q470
