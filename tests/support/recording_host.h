// A Host for tests: records the status texts and boxes in order, answers
// Confirm as told, and waits for the port and the ticks like the CLI does.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/host.h"
#include "base/tick_waiter.h"

namespace q470::test {

class RecordingHost : public Host {
 public:
  RecordingHost()
      : waiter_([this] {
          if (onTick) onTick();
        }) {}

  std::vector<std::string> statuses;  // every SetStatus, in order
  std::vector<std::string> boxes;     // "Fehler: ...", "Informationen: ...", "Bestätigung: ..."
  bool confirmAnswer = true;
  bool busy = false;
  std::function<void()> onTick;  // usually AppCore::OnTick or DeviceLink::Tick

  void SetStatus(const std::string& text) override { statuses.push_back(text); }
  void SetBusyCursor(bool b) override { busy = b; }
  bool Confirm(const std::string& text) override {
    boxes.push_back("Bestätigung: " + text);
    return confirmAnswer;
  }
  void ProcessMessages(int portFd) override { waiter_.Wait(portFd); }

  std::string LastStatus() const { return statuses.empty() ? std::string() : statuses.back(); }

 protected:
  void ErrorBox(const std::string& text) override { boxes.push_back("Fehler: " + text); }
  void InfoBox(const std::string& text) override { boxes.push_back("Informationen: " + text); }

 private:
  TickWaiter waiter_;
};

}  // namespace q470::test
