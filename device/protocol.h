// The KT470's commands and replies. A command is sent with a CR after it; a
// reply ends at CR. The device answers a request it refuses, or an index it
// has nothing at, with a backslash.
#pragma once

#include <cstdint>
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

// How the device answers a command, and so how an image of the device keeps
// the answers.
enum class Answered {
  Once,          // one reply
  Numbered,      // by a number from 1, every reply as it came (a refusal too)
  UntilRefusal,  // by an index from 0 upward, refused past the last one
  ByIndex,       // by any index, refused where there is nothing
  Acknowledged,  // "OK" or refused: nothing to keep
};

// How a numbered command writes its number after its name.
using NumberText = std::string (*)(std::int32_t number);
std::string TwoDigits(std::int32_t number);        // "07"
std::string FiveDigits(std::int32_t number);       // "00007"
std::string FiveBlankPadded(std::int32_t number);  // "    7"

// One row per command: what is sent, how a numbered one writes its number,
// how the device answers. The request is the row called: `Counts()`,
// `Record(7)`, `WriteCustomer(record)`.
struct Command {
  const char* Name;             // the whole command, or the start of a numbered one
  NumberText Number = nullptr;  // none: the command takes no number
  Answered Answers = Answered::Once;

  std::string operator()() const { return Name; }
  std::string operator()(std::int32_t number) const { return Name + Number(number); }
  std::string operator()(const std::string& text) const { return Name + text; }
};

// The device's name and serial number.
inline constexpr Command Identification{"R004"};
// Asked at the start of every job; the reply is not used.
inline constexpr Command Ready{"R002"};
// The device's ZIV identification.
inline constexpr Command ZivIdent{"R212"};
// First ";" field: the number of fuels.
inline constexpr Command FuelCount{"R402"};
// Fuel 01..16: "kk;CODE;NAME".
inline constexpr Command Fuel{"R401", TwoDigits, Answered::Numbered};
// Unlocks the counts and the deletion.
inline constexpr Command AccessCode{"J3688128997", nullptr, Answered::Acknowledged};
// Deletes the customers and the measurements.
inline constexpr Command DeleteCode{"E593673965", nullptr, Answered::Acknowledged};
// Measurements in 1-5, customers in 6-10.
inline constexpr Command Counts{"R301"};
inline constexpr Command Customer{"R303", FiveDigits, Answered::UntilRefusal};
inline constexpr Command Record{"R302", FiveBlankPadded, Answered::UntilRefusal};
// Any index, as the record names it.
inline constexpr Command ContinuationBlock{"R305", FiveBlankPadded, Answered::ByIndex};
// Followed by the 42-character customer record.
inline constexpr Command WriteCustomer{"W303", nullptr, Answered::Acknowledged};

// Every command, for telling them apart.
inline constexpr const Command* kCommands[] = {
    &Identification, &Ready,      &ZivIdent,          &FuelCount,
    &Fuel,           &AccessCode, &DeleteCode,        &Counts,
    &Customer,       &Record,     &ContinuationBlock, &WriteCustomer,
};

// What a request asks the device for, the inverse of the rows: a command
// without a number only as it is, a numbered one only in the spelling its
// row gives ("R302    7", not "R302 7"); nothing for anything else.
struct Asked {
  const Command* What = nullptr;
  int Index = 0;  // of a numbered command
};
Asked WhatIsAsked(const std::string& request);

}  // namespace command

}  // namespace q470
