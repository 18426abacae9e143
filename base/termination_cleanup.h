// A program ended from outside (Ctrl+C, SIGTERM, SIGHUP; on Windows also a
// closed console, a logoff or a shutdown) still ends at once, with the exit
// status of that signal, but first removes the temporary files of a save in
// progress: nothing half written stays beside the transfer file, and the old
// file is as it was, because the rename that replaces it never happened.
// One file per platform (termination_cleanup_posix.cpp, _win32.cpp).
#pragma once

#include <string>

namespace q470 {

// The front ends call this once, before the first job. A signal that the
// program was started with ignored (nohup) stays ignored.
void RemoveTemporaryFilesOnTermination();

// While it lives, `path` is removed if the program is ended so. A few may
// live at once; beyond that, or for an overlong name, nothing is noted.
class RemovedOnTermination {
 public:
  explicit RemovedOnTermination(const std::string& path);
  ~RemovedOnTermination();
  RemovedOnTermination(const RemovedOnTermination&) = delete;
  RemovedOnTermination& operator=(const RemovedOnTermination&) = delete;

 private:
  int slot_ = -1;
};

}  // namespace q470
