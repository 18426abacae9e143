// Files as bytes for tests, and the device sessions of the end-to-end tests
// (tests/e2e/sessions), whose files other tests use as fixtures.
#pragma once

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace q470::test {

namespace fs = std::filesystem;

inline const fs::path kSessions = fs::path(Q470_SOURCE_DIR) / "tests/e2e/sessions";
// The device of the fault matrix and the window tests: every record type.
inline const fs::path kDeviceMemory = kSessions / "ziv_E3" / "memory.txt";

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

// "@HEUTE@" in an expected file stands for the date of the fetch (the ZIV
// header).
inline std::string WithFetchDate(std::string text) {
  for (std::size_t at; (at = text.find("@HEUTE@")) != std::string::npos;)
    text.replace(at, 7, Today());
  return text;
}

// A device memory made as large as asked: its fuels and customers, and its
// records repeated to make `records`.
inline std::string MemoryWithRecords(const fs::path& memoryFile, long records) {
  std::istringstream device(ReadFile(memoryFile));
  std::string header, line;
  std::vector<std::string> recordLines;
  while (std::getline(device, line)) {
    if (line.rfind("record ", 0) == 0) {
      recordLines.push_back(line);
    } else {
      header += line + "\n";
    }
  }
  std::string memory = header;
  for (long i = 0; i < records && !recordLines.empty(); ++i)
    memory += recordLines[static_cast<std::size_t>(i) % recordLines.size()] + "\n";
  return memory;
}

// An expected file of a session, e.g. "ziv_E3/expected/mess.dat".
inline std::string ExpectedFile(const std::string& name) {
  return WithFetchDate(ReadFile(kSessions / name));
}

}  // namespace q470::test
