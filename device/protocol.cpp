#include "device/protocol.h"

#include "base/scan.h"

namespace q470::command {

std::string Fuel(int number) { return kFuel + ZeroPadded(number, 2); }
std::string Customer(int index) { return kCustomer + ZeroPadded(index, 5); }
std::string Record(int index) { return kRecord + RightAligned(index, 5); }
std::string ContinuationBlock(int index) { return kContinuationBlock + RightAligned(index, 5); }
std::string WriteCustomer(const std::string& record) { return kWriteCustomer + record; }

namespace {

// The index of a numbered command whose builder gives `command` back; none
// for another spelling of the same number.
bool NumberedAs(const std::string& command, const char* name, std::string (*build)(int),
                int& index) {
  if (command.size() <= 4 || command.compare(0, 4, name) != 0) return false;
  index = TextToInt(command.substr(4));
  return build(index) == command;
}

}  // namespace

Asked WhatIsAsked(const std::string& command) {
  static const struct {
    const char* name;
    Asks what;
  } kFixed[] = {{kIdentification, Asks::Identification},
                {kReady, Asks::Ready},
                {kZivIdent, Asks::ZivIdent},
                {kFuelCount, Asks::FuelCount},
                {kAccessCode, Asks::AccessCode},
                {kCounts, Asks::Counts}};
  for (const auto& fixed : kFixed)
    if (command == fixed.name) return {fixed.what, 0};
  static const struct {
    const char* name;
    std::string (*build)(int);
    Asks what;
  } kNumbered[] = {{kFuel, Fuel, Asks::Fuel},
                   {kCustomer, Customer, Asks::Customer},
                   {kRecord, Record, Asks::Record},
                   {kContinuationBlock, ContinuationBlock, Asks::ContinuationBlock}};
  for (const auto& numbered : kNumbered) {
    int index = 0;
    if (NumberedAs(command, numbered.name, numbered.build, index)) return {numbered.what, index};
  }
  return {};
}

}  // namespace q470::command
