// How a job ended: the exit status an unattended run ends with, and the
// text of the box that decided it (empty when no box reported a failure).
#pragma once

#include <string>

#include "base/exit_status.h"

namespace q470 {

struct Outcome {
  ExitStatus Status = ExitStatus::Ok;
  std::string Box;
};

}  // namespace q470
