// The window's side of the Host seam: the jobs' status texts go to
// `LabelStatus`, their boxes are the Funcs boxes, and their waits run the
// window's event loop so it stays responsive and Timer1 keeps ticking.
#pragma once

#include <string>

#include <QString>

#include "base/host.h"

class QLabel;
class QWidget;

namespace q470 {

class WindowHost : public Host {
 public:
  explicit WindowHost(QWidget* window) : window_(window) {}
  ~WindowHost() override;

  // The status line `LabelStatus`; set once the window's controls exist.
  QLabel* StatusLabel = nullptr;

  void SetStatus(const std::string& text) override;
  void SetBusyCursor(bool busy) override;
  bool Confirm(const std::string& text) override;
  // Blocks in the event loop until an event arrives: a timer tick (Timer1
  // delivers one every 100 ms), user input, or input on `portFd`.
  void ProcessMessages(int portFd) override;

 protected:
  void ErrorBox(const std::string& text) override;
  void InfoBox(const std::string& text) override;

 private:
  QWidget* window_;
  bool busy_ = false;
};

// Texts from the core are UTF-8 (its own messages) or, where a byte string
// from a file or the device is part of them, possibly code page 1252.
QString UiText(const std::string& text);

}  // namespace q470
