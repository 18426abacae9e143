// What the simulated KT470 holds, and the plain-text memory file it is read
// from and saved to (format in README.md). All texts are bytes (code page
// 1252), kept exactly as they stand in the file.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace kt470sim {

// One fuel: "<code>;<name>", answered after its number ("03;<code>;<name>"),
// or a whole "R401" reply, answered as it stands.
struct StoredFuel {
  std::string text;
  bool wholeReply = false;
};

struct DeviceMemory {
  // Fixed replies by command: "R004", "R002", "R212", and the optional
  // replacements of the computed "R402" and "R301" replies.
  std::map<std::string, std::string> fixedReplies;
  int capacity = 1000;                 // customer records the device holds at most
  std::vector<StoredFuel> fuels;       // fuel 1 first
  std::vector<std::string> customers;  // the 42-character records, index 0 first
  std::vector<std::string> records;    // raw "R302" replies, index 0 first
  std::map<long, std::string> blocks;  // continuation blocks by index
};

// Reads a memory file; on failure `error` says where and why. The lines
// that Quillon 470's archive adds to an image (when and by which program it
// was fetched, its checksum) are taken and not used.
bool LoadMemory(const std::string& path, DeviceMemory& memory, std::string& error);

// Adds the "record" and "block" lines of another memory file after those
// of `memory`, as measurements taken since; any other line is an error.
bool AddMeasurements(const std::string& path, DeviceMemory& memory, std::string& error);

// Writes the memory in the same format, through a temporary file and a
// rename, so a reader never sees half a file.
bool SaveMemory(const std::string& path, const DeviceMemory& memory);

}  // namespace kt470sim
