// Helpers of the fault tests: files as bytes, the checked-in expected files
// of the end-to-end fixtures, and a private copy of the CLI so that each
// case has its own ZIVID.txt.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace q470::test {

namespace fs = std::filesystem;

inline const fs::path kE2eFixtures = fs::path(Q470_SOURCE_DIR) / "tests/e2e/fixtures";

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A file's lines without their CR LF.
inline std::vector<std::string> SplitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

inline std::string JoinCrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

inline std::string Today() {
  char today[16];
  const std::time_t now = std::time(nullptr);
  std::strftime(today, sizeof today, "%Y-%m-%d", std::localtime(&now));
  return today;
}

// An expected file of the end-to-end fixtures, with the fetch date filled in.
inline std::string ExpectedFile(const std::string& name) {
  std::string text = ReadFile(kE2eFixtures / name);
  const std::size_t at = text.find("@HEUTE@");
  if (at != std::string::npos) text.replace(at, 7, Today());
  return text;
}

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
