// The customer-number send under device faults: the CLI sends three
// customers to kt470-sim holding the end-to-end memory (two customers and
// nine records), with one fault on one command. Each case checks the status,
// the boxes, the exit status, what the device holds afterwards, the last
// command it got, and that the job ended within the time-out plus a margin.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>

#include "fault_support.h"
#include "support/sim_process.h"

namespace q470 {
namespace {

using test::fs::path;

constexpr double kJobBoundSeconds = 5;  // a 1 s time-out plus a wide margin: "it did not hang"

std::string Padded(const std::string& text, std::size_t width) {
  return text + std::string(width - text.size(), ' ');
}

// Customer lines: name 1-40, number 41-56, SourceNo 57-58.
const std::string kCustomerFile = Padded("Meier Hans", 40) + Padded("12345", 16) + " 7\r\n" +
                                  Padded("Schulze Eva", 40) + Padded("0815", 16) + "12\r\n" +
                                  Padded("M\xFCller J\xF6rg", 40) + Padded("4711", 16) + "3\r\n";
// The records "W303" writes for them: number 16, SourceNo 2, name 24.
const std::vector<std::string> kSentCustomers = {
    Padded("12345", 16) + " 7" + Padded("Meier Hans", 24),
    Padded("0815", 16) + "12" + Padded("Schulze Eva", 24),
    Padded("4711", 16) + " 3" + Padded("M\xFCller J\xF6rg", 24),
};

// The customers and the number of measurement records of a memory file.
struct DeviceContent {
  std::vector<std::string> customers;
  int records = 0;
  bool operator==(const DeviceContent&) const = default;
};
void PrintTo(const DeviceContent& d, std::ostream* os) {
  *os << d.records << " records, customers:";
  for (const auto& c : d.customers) *os << " [" << c << "]";
}

DeviceContent ContentOf(const std::string& memory) {
  DeviceContent content;
  std::istringstream lines(memory);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("customer ", 0) == 0) content.customers.push_back(line.substr(9));
    if (line.rfind("record ", 0) == 0) ++content.records;
  }
  return content;
}

const DeviceContent& OldContent() {
  static const DeviceContent old = ContentOf(test::ReadFile(test::kDeviceMemory));
  return old;
}

// What the device holds after the send.
enum class Device { Untouched, Cleared, OldKept };
DeviceContent After(Device d, std::size_t written) {
  DeviceContent content = d == Device::Cleared ? DeviceContent{} : OldContent();
  content.customers.insert(content.customers.end(), kSentCustomers.begin(),
                           kSentCustomers.begin() + static_cast<long>(written));
  return content;
}

struct Outcome {
  int exitStatus;
  std::string out;
  std::string err;
  DeviceContent device;
  std::optional<std::string> lastCommand;
};

const Outcome kNoAnswerBox = {
    1, "Fehler\n", "Informationen: Keine Antwort vom KT470\n", {}, std::nullopt};

Outcome NoAnswer(const std::string& logged, DeviceContent device) {
  Outcome o = kNoAnswerBox;
  o.device = std::move(device);
  o.lastCommand = logged;
  return o;
}
Outcome Done(DeviceContent device) { return {0, "Fertig\n", "", std::move(device), std::nullopt}; }
Outcome ClearRefused(const std::string& logged) {
  return {4, "Fehler\n", "Fehler: KT470 verweigert das Löschen der Kundennummern\n",
          After(Device::OldKept, 0), logged};
}
// The unlock before the backup is refused: the counts and records cannot be
// read, so nothing is deleted.
Outcome ReadingRefused(const std::string& logged) {
  return {4, "Fehler\n", "Fehler: KT470 verweigert das Lesen der Messdaten\n",
          After(Device::OldKept, 0), logged};
}

struct SendCase {
  std::string name;
  std::vector<std::string> simArgs;
  Outcome expected;
};
void PrintTo(const SendCase& c, std::ostream* os) { *os << c.name; }

std::vector<SendCase> SendCases() {
  const DeviceContent untouched = After(Device::Untouched, 0);
  const DeviceContent allSent = After(Device::Cleared, 3);
  const std::string secondW303 = "W303" + kSentCustomers[1];
  // The simulator carries out a late command and one whose reply is cut by
  // a hang-up, but neither a refused nor an unanswered one. Late is a second
  // after the time-out: a CLI that a busy machine holds up for a while still
  // times out first (200 ms of margin failed once in fifty).
  return {
      {"R004_NoAnswer", {"--no-answer", "R004"}, NoAnswer("R004", untouched)},
      {"R004_Late", {"--late", "R004:2000"}, NoAnswer("R004", untouched)},
      {"R004_HangUp", {"--hangup-mid", "R004"}, NoAnswer("R004", untouched)},
      {"R004_Refused", {"--refuse", "R004"}, Done(allSent)},  // the reply is not examined
      {"R004_LfBefore", {"--stray", "R004:\n"}, Done(allSent)},
      {"R004_Stray", {"--stray", "R004:~~"}, Done(allSent)},

      {"R002_NoAnswer", {"--no-answer", "R002"}, NoAnswer("R002", untouched)},
      {"R002_Late", {"--late", "R002:2000"}, NoAnswer("R002", untouched)},
      {"R002_HangUp", {"--hangup-mid", "R002"}, NoAnswer("R002", untouched)},
      {"R002_Refused", {"--refuse", "R002"}, Done(allSent)},
      {"R002_LfBefore", {"--stray", "R002:\n"}, Done(allSent)},
      {"R002_Stray", {"--stray", "R002:~~"}, Done(allSent)},

      // Without an answer to the unlock the clear command is not sent.
      {"Unlock_NoAnswer", {"--no-answer", "J3688128997"}, NoAnswer("J3688128997", untouched)},
      {"Unlock_Late", {"--late", "J3688128997:2000"}, NoAnswer("J3688128997", untouched)},
      {"Unlock_HangUp", {"--hangup-mid", "J3688128997"}, NoAnswer("J3688128997", untouched)},
      // A device that refuses the unlock or the clear keeps its old data:
      // no customer is written, and the send fails.
      {"Unlock_Refused", {"--refuse", "J3688128997"}, ReadingRefused("J3688128997")},
      // The third unlock is the delete's: the first is the backup's, the
      // second its reading's (whose reply is not tested, as in a fetch).
      {"Unlock_3_Refused", {"--refuse", "J3688128997:3"}, ClearRefused("J3688128997")},
      {"Unlock_LfBefore", {"--stray", "J3688128997:\n"}, Done(allSent)},
      {"Unlock_Stray", {"--stray", "J3688128997:~~"}, Done(allSent)},

      {"Clear_NoAnswer", {"--no-answer", "E593673965"}, NoAnswer("E593673965", untouched)},
      {"Clear_Late",
       {"--late", "E593673965:2000"},
       NoAnswer("E593673965", After(Device::Cleared, 0))},
      {"Clear_HangUp",
       {"--hangup-mid", "E593673965"},
       NoAnswer("E593673965", After(Device::Cleared, 0))},
      {"Clear_Refused", {"--refuse", "E593673965"}, ClearRefused("E593673965")},
      {"Clear_LfBefore", {"--stray", "E593673965:\n"}, Done(allSent)},
      {"Clear_Stray", {"--stray", "E593673965:~~"}, Done(allSent)},

      {"W303_2_NoAnswer",
       {"--no-answer", "W303:2"},
       NoAnswer(secondW303, After(Device::Cleared, 1))},
      {"W303_2_Late", {"--late", "W303:2:2000"}, NoAnswer(secondW303, After(Device::Cleared, 2))},
      {"W303_2_HangUp",
       {"--hangup-mid", "W303:2"},
       NoAnswer(secondW303, After(Device::Cleared, 2))},
      // A refused record: the box, but the send itself ended normally.
      {"W303_2_Refused",
       {"--refuse", "W303:2"},
       {4, "Fertig\n", "Fehler: Speicherfehler / -Überlauf\n", After(Device::Cleared, 1),
        secondW303}},
      {"W303_2_LfBefore", {"--stray", "W303:2:\n"}, Done(allSent)},
      {"W303_2_Stray", {"--stray", "W303:2:~~"}, Done(allSent)},

      // CR LF after every reply: each LF is dropped in front of the next one.
      {"AllReplies_CrLf", {"--crlf"}, Done(allSent)},
  };
}

class SendUnderFault : public ::testing::TestWithParam<SendCase> {};

TEST_P(SendUnderFault, EndsAsExpected) {
  const SendCase& c = GetParam();
  const test::CaseFolder folder("send-" + c.name);
  const path customers = folder.Root() / "kunden.txt";
  test::WriteFile(customers, kCustomerFile);
  auto sim = std::make_unique<test::SimProcess>(test::kDeviceMemory.string(), c.simArgs);

  const auto r = folder.RunCli(sim->DevicePath(), {"/S1", customers.string()});
  const auto log = sim->Log();
  sim->Stop();

  const Outcome& e = c.expected;
  EXPECT_EQ(r.exitStatus, e.exitStatus);
  EXPECT_EQ(r.out, e.out);
  EXPECT_EQ(r.err, e.err);
  EXPECT_LT(r.seconds, kJobBoundSeconds);
  EXPECT_EQ(ContentOf(sim->SavedMemory()), e.device);
  EXPECT_EQ(test::ReadFile(customers), kCustomerFile);
  if (e.lastCommand) {
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), *e.lastCommand) << "a request went out after the failed one";
  }
}

INSTANTIATE_TEST_SUITE_P(Matrix, SendUnderFault, ::testing::ValuesIn(SendCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace q470
