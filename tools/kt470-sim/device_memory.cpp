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

// Lines of an archived image that tell about the fetch, not the device.
const char* const kImageKeys[] = {"fetched", "program", "crc32"};

bool IsImageKey(const std::string& key) {
  for (const char* k : kImageKeys)
    if (key == k) return true;
  return false;
}

constexpr char kHexSuffix[] = ".hex";

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool FromHex(const std::string& hex, std::string& bytes) {
  if (hex.size() % 2 != 0) return false;
  bytes.clear();
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexDigit(hex[i]);
    const int low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes += static_cast<char>(high * 16 + low);
  }
  return true;
}

// "KEY VALUE", or "KEY.hex HEX" for a value that would break its line.
// `prefix` (a block's index) stays as it is.
std::string Entry(const std::string& key, const std::string& prefix, const std::string& value) {
  if (value.find_first_of("\r\n") == std::string::npos) return key + " " + prefix + value + "\n";
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (const char c : value) {
    hex += kDigits[static_cast<unsigned char>(c) >> 4];
    hex += kDigits[static_cast<unsigned char>(c) & 0x0F];
  }
  return key + kHexSuffix + " " + prefix + hex + "\n";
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
  std::string key = line.substr(0, blank);
  std::string value = blank == std::string::npos ? std::string() : line.substr(blank + 1);
  const bool hex = key.size() > 4 && key.compare(key.size() - 4, 4, kHexSuffix) == 0;
  if (hex) {
    key.resize(key.size() - 4);
    // A block's index stays decimal in front of its hexadecimal text.
    const std::size_t gap = key == "block" ? value.find(' ') : std::string::npos;
    const std::size_t start = gap == std::string::npos ? 0 : gap + 1;
    std::string bytes;
    if (!FromHex(value.substr(start), bytes)) {
      error = key + kHexSuffix + " needs hexadecimal digits";
      return false;
    }
    value = value.substr(0, start) + bytes;
  }

  if (IsImageKey(key)) {
    // Not part of the device.
  } else if (IsFixedKey(key)) {
    memory.fixedReplies[key] = value;
  } else if (key == "fuel") {
    memory.fuels.push_back({value, false});
  } else if (key == "R401") {
    memory.fuels.push_back({value, true});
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
    // An index the record names may be negative.
    if (!AllDigits(index[0] == '-' ? index.substr(1) : index)) {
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

bool AddMeasurements(const std::string& path, DeviceMemory& memory, std::string& error) {
  DeviceMemory added;
  if (!LoadMemory(path, added, error)) return false;
  if (!added.fixedReplies.empty() || !added.fuels.empty() || !added.customers.empty()) {
    error = path + ": only record and block lines can be measured since";
    return false;
  }
  memory.records.insert(memory.records.end(), added.records.begin(), added.records.end());
  for (const auto& [index, block] : added.blocks) memory.blocks[index] = block;
  return true;
}

bool SaveMemory(const std::string& path, const DeviceMemory& memory) {
  std::string text = "# KT470 memory as the simulator held it at exit\n";
  for (const char* key : kFixedKeys) {
    const auto it = memory.fixedReplies.find(key);
    if (it != memory.fixedReplies.end()) text += Entry(key, "", it->second);
  }
  text += "capacity " + std::to_string(memory.capacity) + "\n";
  for (const auto& fuel : memory.fuels)
    text += Entry(fuel.wholeReply ? "R401" : "fuel", "", fuel.text);
  for (const auto& customer : memory.customers) text += Entry("customer", "", customer);
  for (const auto& record : memory.records) text += Entry("record", "", record);
  for (const auto& [index, block] : memory.blocks)
    text += Entry("block", std::to_string(index) + " ", block);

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
