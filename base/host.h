// The seam through which the jobs reach the user: the status line, the busy
// cursor, the three message boxes, and waiting for the port, the timer or the
// user. The Qt window, the Win32 window and the CLI implement it; tests
// record it.
#pragma once

#include <chrono>
#include <string>

namespace q470 {

class Host {
 public:
  virtual ~Host() = default;

  // The status line `LabelStatus`.
  virtual void SetStatus(const std::string& text) = 0;
  // A progress text with its counter ("Messdaten 120"), and the total where
  // the job knows it (0 when not), so a front end may show more than the text.
  virtual void SetProgress(const std::string& text, long /*done*/, long /*total*/) {
    SetStatus(text);
  }
  // A status that says the job waits for something outside the program
  // (the device to be plugged in). A front end that shows only the final
  // status shows this one as well, once.
  virtual void SetWaitStatus(const std::string& text) { SetStatus(text); }
  // Hourglass while a job talks to the device.
  virtual void SetBusyCursor(bool busy) = 0;
  // "Bestätigung" box with "&Ja" and "&Nein"; true only on "&Ja".
  virtual bool Confirm(const std::string& text) = 0;

  // The three boxes only show: what a failure means for the job's outcome
  // is the job's to decide (FirstFailure, base/outcome.h).

  // "Fehler" box.
  void ShowError(const std::string& text) { ErrorBox(text); }
  // "Fehler" box whose second line says why (`reason`; none when empty).
  void ShowError(const std::string& text, const std::string& reason) {
    ErrorBoxWithReason(text, reason);
  }
  // "Informationen" box.
  void ShowInfo(const std::string& text) { InfoBox(text); }

  // Let the front end process what is pending, blocking until the port has
  // input, the next 100 ms timer tick is due, or a user event arrives.
  // `portWait` is what TSerial::PollFd gives: a descriptor that turns
  // readable or hung up (POSIX), an event handle that is set (Windows), or
  // -1 when there is nothing to wait on. Ticks are delivered from in here.
  // Never spins.
  virtual void ProcessMessages(int portWait) = 0;
  // The same for a wait of seconds in which nothing counts the ticks (the
  // device to be plugged in): a front end without an event loop may sleep
  // until `wait` is set or `atMost` has passed, instead of waking at every
  // tick.
  virtual void ProcessMessagesFor(int wait, std::chrono::milliseconds /*atMost*/) {
    ProcessMessages(wait);
  }

 protected:
  virtual void ErrorBox(const std::string& text) = 0;
  // A front end that shows the reason apart (the CLI's "Hinweis:") overrides this.
  virtual void ErrorBoxWithReason(const std::string& text, const std::string& reason) {
    ErrorBox(reason.empty() ? text : text + "\n" + reason);
  }
  virtual void InfoBox(const std::string& text) = 0;
};

}  // namespace q470
