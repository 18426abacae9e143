// How a job ended: the exit status an unattended run ends with, and the
// text of the box that decided it (empty when no box reported a failure).
#pragma once

#include <string>

#include "base/exit_status.h"
#include "base/host.h"

namespace q470 {

struct Outcome {
  ExitStatus Status = ExitStatus::Ok;
  std::string Box;
};

// A job's own record of how it is going: each box is shown when the job
// meets its cause (a fetch goes on to write ZIVID.txt after "Keine Antwort
// vom KT470"), and the first failure decides the outcome the job returns.
class FirstFailure {
 public:
  explicit FirstFailure(Host& host) : host_(host) {}

  // "Fehler" box.
  void ShowError(const std::string& text, ExitStatus why) {
    Note(text, why);
    host_.ShowError(text);
  }
  // "Fehler" box whose second line says why (`reason`; none when empty).
  void ShowError(const std::string& text, const std::string& reason, ExitStatus why) {
    Note(text, why);
    host_.ShowError(text, reason);
  }
  // "Informationen" box; `why` is Ok for a box that reports no failure.
  void ShowInfo(const std::string& text, ExitStatus why) {
    Note(text, why);
    host_.ShowInfo(text);
  }

  bool Failed() const { return outcome_.Status != ExitStatus::Ok; }
  const Outcome& Result() const { return outcome_; }

 private:
  void Note(const std::string& text, ExitStatus why) {
    if (!Failed() && why != ExitStatus::Ok) outcome_ = {why, text};
  }

  Host& host_;
  Outcome outcome_;
};

}  // namespace q470
