#include "device_memory.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace kt470sim {

namespace {

// Keys of fixed replies, in the order they are saved.
const char* const kFixedKeys[] = {"R004", "R002", "R212", "R402", "R301"};

bool IsFixedKey(const std::string& key) {
  for (const char* k : kFixedKeys)
    if (key == k) return true;
  return false;
}

bool AllDigits(const std::string& text) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// One line: false with `error` set when it is not understood.
bool ApplyLine(const std::string& line, DeviceMemory& memory, std::string& error) {
  const std::size_t blank = line.find(' ');
  const std::string key = line.substr(0, blank);
  const std::string value = blank == std::string::npos ? std::string() : line.substr(blank + 1);

  if (IsFixedKey(key)) {
    memory.fixedReplies[key] = value;
  } else if (key == "fuel") {
    memory.fuels.push_back(value);
  } else if (key == "customer") {
    memory.customers.push_back(value);
  } else if (key == "record") {
    memory.records.push_back(value);
  } else if (key == "capacity") {
    if (!AllDigits(value)) {
      error = "capacity needs a number";
      return false;
    }
    memory.capacity = std::stoi(value);
  } else if (key == "block") {
    const std::size_t gap = value.find(' ');
    const std::string index = value.substr(0, gap);
    if (!AllDigits(index)) {
      error = "block needs an index";
      return false;
    }
    memory.blocks[std::stol(index)] =
        gap == std::string::npos ? std::string() : value.substr(gap + 1);
  } else {
    error = "unknown key \"" + key + "\"";
    return false;
  }
  return true;
}

}  // namespace

bool LoadMemory(const std::string& path, DeviceMemory& memory, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot read";
    return false;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::string why;
    if (!ApplyLine(line, memory, why)) {
      error = path + ":" + std::to_string(number) + ": " + why;
      return false;
    }
  }
  return true;
}

bool SaveMemory(const std::string& path, const DeviceMemory& memory) {
  std::string text = "# KT470 memory as the simulator held it at exit\n";
  for (const char* key : kFixedKeys) {
    const auto it = memory.fixedReplies.find(key);
    if (it != memory.fixedReplies.end()) text += std::string(key) + " " + it->second + "\n";
  }
  text += "capacity " + std::to_string(memory.capacity) + "\n";
  for (const auto& fuel : memory.fuels) text += "fuel " + fuel + "\n";
  for (const auto& customer : memory.customers) text += "customer " + customer + "\n";
  for (const auto& record : memory.records) text += "record " + record + "\n";
  for (const auto& [index, block] : memory.blocks)
    text += "block " + std::to_string(index) + " " + block + "\n";

  const std::string temporary = path + ".tmp" + std::to_string(::getpid());
  std::FILE* out = std::fopen(temporary.c_str(), "wb");
  if (out == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  const bool closed = std::fclose(out) == 0;
  if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace kt470sim
