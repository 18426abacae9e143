#include "kt470_device.h"

#include <cstdio>

namespace kt470sim {

namespace {

const std::string kRefused = "\\";
const std::string kOk = "OK";
const std::string kUnlock = "J3688128997";
const std::string kDeleteAll = "E593673965";

// Exactly `width` digits; -1 otherwise.
long FixedDigits(const std::string& text, std::size_t width) {
  if (text.size() != width) return -1;
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

// An index right-aligned with leading blanks ("    7"); -1 when it is none.
long BlankPaddedIndex(const std::string& text) {
  std::size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos || text.size() - start > 9) return -1;
  return FixedDigits(text.substr(start), text.size() - start);
}

std::string ZeroPadded(long value, int width) {
  char text[32];
  std::snprintf(text, sizeof text, "%0*ld", width, value < 0 ? 0L : value);
  return text;
}

}  // namespace

std::string Kt470Device::Answer(const std::string& command) {
  const auto fixed = memory_.fixedReplies.find(command);
  if (fixed != memory_.fixedReplies.end()) return fixed->second;
  if (command == "R004" || command == "R212") return kRefused;  // nothing stored
  if (command == "R002") return kOk;
  if (command == "R402") return FuelCount();
  if (command == "R301") return Counts();
  if (command == kUnlock) {
    unlocked_ = true;
    return kOk;
  }
  if (command == kDeleteAll) return DeleteAll();

  const std::string name = command.substr(0, 4);
  const std::string argument = command.size() > 4 ? command.substr(4) : std::string();
  if (name == "R401") return Fuel(argument);
  if (name == "R303") return Customer(argument);
  if (name == "R302") return Record(argument);
  if (name == "R305") return Block(argument);
  if (name == "W303") return StoreCustomer(argument);
  return kRefused;
}

std::string Kt470Device::FuelCount() const { return std::to_string(memory_.fuels.size()); }

std::string Kt470Device::Fuel(const std::string& argument) const {
  const long k = FixedDigits(argument, 2);
  if (k < 1 || k > static_cast<long>(memory_.fuels.size())) return kRefused;
  const StoredFuel& fuel = memory_.fuels[static_cast<std::size_t>(k - 1)];
  return fuel.wholeReply ? fuel.text : argument + ";" + fuel.text;
}

std::string Kt470Device::Counts() const {
  const long customers = static_cast<long>(memory_.customers.size());
  return ZeroPadded(static_cast<long>(memory_.records.size()), 5) + ZeroPadded(customers, 5) +
         ZeroPadded(memory_.capacity - customers, 5);
}

std::string Kt470Device::Customer(const std::string& argument) const {
  const long i = FixedDigits(argument, 5);
  if (i < 0 || i >= static_cast<long>(memory_.customers.size())) return kRefused;
  return memory_.customers[static_cast<std::size_t>(i)];
}

std::string Kt470Device::Record(const std::string& argument) const {
  const long i = BlankPaddedIndex(argument);
  if (i < 0 || i >= static_cast<long>(memory_.records.size())) return kRefused;
  return memory_.records[static_cast<std::size_t>(i)];
}

// The index may be negative ("   -2"): a record names its first block.
std::string Kt470Device::Block(const std::string& argument) const {
  const std::size_t minus = argument.find_first_not_of(' ');
  const bool negative = minus != std::string::npos && argument[minus] == '-';
  const long magnitude = BlankPaddedIndex(negative ? argument.substr(minus + 1) : argument);
  if (magnitude < 0) return kRefused;
  const auto it = memory_.blocks.find(negative ? -magnitude : magnitude);
  return it == memory_.blocks.end() ? kRefused : it->second;
}

std::string Kt470Device::DeleteAll() {
  if (!unlocked_) return kRefused;
  memory_.customers.clear();
  memory_.records.clear();
  memory_.blocks.clear();
  return kOk;
}

std::string Kt470Device::StoreCustomer(const std::string& payload) {
  if (static_cast<long>(memory_.customers.size()) >= memory_.capacity) return kRefused;
  memory_.customers.push_back(payload);
  return kOk;
}

}  // namespace kt470sim
