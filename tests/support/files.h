// Files as bytes for tests, and the checked-in expected files of the
// end-to-end fixtures (with the fetch date filled in).
#pragma once

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

// Lines ended by LF (the simulator's command log, the expected command lists).
inline std::vector<std::string> ReadLines(const fs::path& path) {
  std::vector<std::string> lines;
  std::istringstream in(ReadFile(path));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline std::string Today() {
  char today[16];
  const std::time_t now = std::time(nullptr);
  std::strftime(today, sizeof today, "%Y-%m-%d", std::localtime(&now));
  return today;
}

// An expected file of the end-to-end fixtures; "@HEUTE@" stands for the
// date of the fetch in the ZIV header.
inline std::string ExpectedFile(const std::string& name) {
  std::string text = ReadFile(kE2eFixtures / name);
  const std::size_t at = text.find("@HEUTE@");
  if (at != std::string::npos) text.replace(at, 7, Today());
  return text;
}

}  // namespace q470::test
