// The seam through which the jobs reach the user: the status line, the busy
// cursor, the three message boxes, and waiting for the port, the timer or the
// user. The Qt window, the Win32 window and the CLI implement it; tests
// record it.
#pragma once

#include <chrono>
#include <string>

#include "base/exit_status.h"
#include "base/outcome.h"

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

  // A box is shown when the job meets its cause, as the job may go on
  // afterwards (a fetch still writes ZIVID.txt after "Keine Antwort vom
  // KT470"). The first box of a failure decides the job's Outcome.

  // "Fehler" box.
  void ShowError(const std::string& text, ExitStatus why) {
    Record(text, why);
    ErrorBox(text);
  }
  // "Fehler" box whose second line says why (`reason`; none when empty).
  void ShowError(const std::string& text, const std::string& reason, ExitStatus why) {
    Record(text, why);
    ErrorBoxWithReason(text, reason);
  }
  // "Informationen" box. `why` is Ok for a box that reports no failure.
  void ShowInfo(const std::string& text, ExitStatus why) {
    Record(text, why);
    InfoBox(text);
  }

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

  // What the boxes since the last ClearFailure decided: the first failure.
  const Outcome& Recorded() const { return outcome_; }
  ExitStatus Failure() const { return outcome_.Status; }
  void ClearFailure() { outcome_ = Outcome{}; }

 protected:
  virtual void ErrorBox(const std::string& text) = 0;
  // A front end that shows the reason apart (the CLI's "Hinweis:") overrides this.
  virtual void ErrorBoxWithReason(const std::string& text, const std::string& reason) {
    ErrorBox(reason.empty() ? text : text + "\n" + reason);
  }
  virtual void InfoBox(const std::string& text) = 0;

 private:
  void Record(const std::string& text, ExitStatus why) {
    if (outcome_.Status == ExitStatus::Ok && why != ExitStatus::Ok) outcome_ = {why, text};
  }
  Outcome outcome_;
};

}  // namespace q470
