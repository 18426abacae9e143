// The KT470's commands and replies. A command is sent with a CR after it; a
// reply ends at CR. The device answers a request it refuses, or an index it
// has nothing at, with a backslash.
#pragma once

#include <string>

namespace q470 {

// How a request ended.
enum class AnswerEnd {
  Complete,  // the reply ended with its CR
  NotSent,   // the link had failed before: nothing was sent
  TimedOut,  // the time-out ran out before the CR
  LineLost,  // the device hung up (unplugged) before the CR
  TooLong,   // longer than any reply without its CR
};

// What came back for one request.
struct Answer {
  AnswerEnd End = AnswerEnd::NotSent;
  // Without the CR; after a failure what had arrived.
  std::string Text;

  // The reply ended with its CR.
  bool Complete() const { return End == AnswerEnd::Complete; }
  // A complete reply that starts with the backslash of a refusal.
  bool IsRefusal() const { return Complete() && !Text.empty() && Text.front() == '\\'; }
};

namespace command {

inline constexpr char kIdentification[] = "R004";  // the device's name and serial number
inline constexpr char kReady[] = "R002";  // asked at the start of every job; the reply is not used
inline constexpr char kZivIdent[] = "R212";           // the device's ZIV identification
inline constexpr char kFuelCount[] = "R402";          // first ";" field: the number of fuels
inline constexpr char kAccessCode[] = "J3688128997";  // unlocks counts and deletion
inline constexpr char kDeleteCode[] = "E593673965";   // deletes customers and measurements
inline constexpr char kCounts[] = "R301";             // measurements in 1-5, customers in 6-10

// The names of the numbered commands, which the builders below complete.
inline constexpr char kFuel[] = "R401";
inline constexpr char kCustomer[] = "R303";
inline constexpr char kRecord[] = "R302";
inline constexpr char kContinuationBlock[] = "R305";
inline constexpr char kWriteCustomer[] = "W303";

// "R401" + fuel number, two digits (01..16).
std::string Fuel(int number);
// "R303" + customer index, five digits (00000..).
std::string Customer(int index);
// "R302" + record index, five characters, blank-padded.
std::string Record(int index);
// "R305" + continuation block index, five characters, blank-padded.
std::string ContinuationBlock(int index);
// "W303" + the 42-character customer record.
std::string WriteCustomer(const std::string& record);

// What a command asks the device for, the inverse of the names and builders
// above: an index only for the numbered commands, and only for a command
// that its builder gives back exactly ("R302    7", not "R302 7").
enum class Asks {
  Identification,
  Ready,
  ZivIdent,
  FuelCount,
  Fuel,  // Index: the fuel number
  AccessCode,
  Counts,
  Customer,           // Index: from 0
  Record,             // Index: from 0
  ContinuationBlock,  // Index: any, as the record names it
  Other,
};
struct Asked {
  Asks What = Asks::Other;
  int Index = 0;
};
Asked WhatIsAsked(const std::string& command);

}  // namespace command

}  // namespace q470
