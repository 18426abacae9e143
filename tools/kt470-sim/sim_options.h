// The simulator's command line.
#pragma once

#include <string>
#include <vector>

namespace kt470sim {

// One fault, tied to the N-th received command that starts with `command`.
struct Fault {
  enum class Kind { NoAnswer, Late, Refuse, Stray, HangUpMid };
  Kind kind;
  std::string command;
  int occurrence = 1;
  int milliseconds = 0;  // Late
  std::string text;      // Stray
};

struct SimOptions {
  std::string memoryFile;
  std::string linkPath;
  std::string logFile;
  std::string saveFile;
  // The record and block lines of these files are added after the memory's
  // own: the device took more measurements since it was saved.
  std::vector<std::string> measuredFiles;
  std::vector<Fault> faults;
  int hangUpAfter = -1;  // requests answered before hanging up; -1 never
  bool crlf = false;
  bool pace = false;
  int latencyMs = 0;
};

// Parses argv; on failure `error` says why (empty when help was asked for).
bool ParseOptions(int argc, char** argv, SimOptions& options, std::string& error);

extern const char* const kUsage;

}  // namespace kt470sim
