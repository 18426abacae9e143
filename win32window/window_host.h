// The Win32 window's side of the jobs: the status line, the hourglass, the
// three boxes, and waiting for the device while the window stays alive.
#pragma once

#include <windows.h>

#include <functional>

#include "base/host.h"

namespace q470::win32 {

class WindowHost : public Host {
 public:
  // `dispatch` handles one message as the program's message loop does.
  explicit WindowHost(std::function<void(MSG&)> dispatch);
  ~WindowHost() override;

  HWND Form = nullptr;  // the owner of the boxes
  HWND StatusLabel = nullptr;
  bool Busy() const { return busy_; }

  void SetStatus(const std::string& text) override;
  void SetBusyCursor(bool busy) override;
  bool Confirm(const std::string& text) override;
  void ProcessMessages(int portWait) override;

 protected:
  void ErrorBox(const std::string& text) override;
  void InfoBox(const std::string& text) override;

 private:
  std::function<void(MSG&)> dispatch_;
  bool busy_ = false;
};

}  // namespace q470::win32
