// Helpers of the fault tests: files as bytes, the checked-in expected files
// of the end-to-end fixtures, and a private copy of the CLI so that each
// case has its own ZIVID.txt.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/run_program.h"

namespace q470::test {

// A folder of one test case, holding the CLI in program/ (so ZIVID.txt lands
// there); removed at the end.
class CaseFolder {
 public:
  explicit CaseFolder(const std::string& name) {
    path_ = fs::temp_directory_path() / ("q470-faults-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(path_);
    fs::create_directories(path_ / "program");
    const fs::path built = fs::path(Q470_BIN_DIR) / "quillon470-cli";
    std::error_code linkFailed;
    fs::create_hard_link(built, Cli(), linkFailed);
    if (linkFailed) fs::copy_file(built, Cli());
  }
  ~CaseFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  CaseFolder(const CaseFolder&) = delete;
  CaseFolder& operator=(const CaseFolder&) = delete;

  const fs::path& Path() const { return path_; }
  fs::path Cli() const { return path_ / "program" / "quillon470-cli"; }
  fs::path Zivid() const { return path_ / "program" / "ZIVID.txt"; }

  // Runs the CLI on this device path with the given parameters.
  ProgramResult RunCli(const std::string& devicePath, const std::vector<std::string>& parameters) const {
    std::vector<std::string> args{"--port", devicePath};
    args.insert(args.end(), parameters.begin(), parameters.end());
    return RunProgram(Cli().string(), args, {}, 30);
  }

 private:
  fs::path path_;
};

// The names in a folder, for checking that a failed save left no temporary file.
inline std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace q470::test
