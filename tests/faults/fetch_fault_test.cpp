// The fetch under device faults: the CLI reads the mixed end-to-end memory
// (every record type, customer runs, a type-14 record with its continuation
// blocks) from kt470-sim with one fault on one command, and saves the ZIV
// file over an existing one. Each case checks the status, the boxes, the
// exit status, the transfer file (replaced whole by the complete new file,
// or left byte for byte), ZIVID.txt, the last command the device got, and
// that the job ended within the time-out plus a margin.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "fault_support.h"
#include "support/sim_process.h"

namespace q470 {
namespace {

using test::fs::path;

const std::string kOldTransferFile = "alte Transferdatei\r\n";
const std::string kOldZivid = "ALTE-KENNUNG\r\n";
const std::string kIdent = "KT470 V2.10 SN 12345";
const std::string kZivIdent = "ZIV-KT470-0012345";
constexpr double kJobBoundSeconds = 5;  // a 1 s time-out plus a wide margin: "it did not hang"

// What a cell's fault does to the normal ZIV file (sessions/ziv_E3).
using ZivChange = std::function<std::vector<std::string>(std::vector<std::string>)>;

std::vector<std::string> Replaced(std::vector<std::string> lines, const std::string& from,
                                  const std::string& to) {
  for (auto& line : lines)
    if (line == from) line = to;
  return lines;
}

const ZivChange kSame = [](std::vector<std::string> lines) { return lines; };

ZivChange IdentIs(const std::string& ident) {
  return [ident](std::vector<std::string> lines) {
    return Replaced(lines, "5356070" + kIdent, "5356070" + ident);
  };
}

// Both type-1/2 records name the second fuel; without it they carry no name.
const ZivChange kNoFuelName = [](std::vector<std::string> lines) {
  return Replaced(lines, "5351130Heiz\xF6l EL", "5351130");
};

// No record read: the five header lines alone.
const ZivChange kHeaderOnly = [](std::vector<std::string> lines) {
  lines.resize(5);
  return lines;
};

// No customer read: no customer lines, and every run number stays 0.
const ZivChange kNoCustomers = [](std::vector<std::string> lines) {
  std::vector<std::string> kept;
  for (const auto& line : lines) {
    if (line.rfind("5300001", 0) == 0 || line.rfind("5300002", 0) == 0) continue;
    kept.push_back(line.rfind("5356000", 0) == 0 ? "53560000" : line);
  }
  return kept;
};

ZivChange FirstCustomerIs(const std::string& number) {
  return [number](std::vector<std::string> lines) {
    return Replaced(Replaced(lines, "53000014711", "5300001" + number), "53000024711",
                    "5300002" + number);
  };
}

// The last record is rejected: its block goes, number line included.
const ZivChange kLastBlockDropped = [](std::vector<std::string> lines) {
  std::size_t last = lines.size();
  while (last > 0 && lines[last - 1].rfind("5300000", 0) != 0) --last;
  lines.resize(last - 1);
  return lines;
};

// The type-14 record is rejected (sessions/ziv_refused_block).
const ZivChange kType14Rejected = [](std::vector<std::string>) {
  return test::SplitCrLf(test::ExpectedFile("ziv_refused_block/expected/mess.dat"));
};

enum class ZividStage { BeforeR212, AtR212, AfterR212 };

// One command of the fetch: how the device is told to fault on it, the
// command as the device logs it, and what the three faults that leave the
// link working do to the ZIV file.
struct FetchCommand {
  const char* name;
  std::string simCommand;  // CMD[:N] for the simulator's fault options
  std::string logged;      // the command as the device received it
  ZividStage stage;
  ZivChange refused;      // the reply is "\"
  ZivChange lfBefore;     // an LF before the reply, as a CR LF ending leaves it
  ZivChange strayBefore;  // "~~" before the reply
};

const std::vector<FetchCommand>& FetchCommands() {
  static const std::vector<FetchCommand> commands = {
      {"R004", "R004", "R004", ZividStage::BeforeR212, IdentIs("\\"), kSame,
       IdentIs("~~" + kIdent)},
      {"R002", "R002", "R002", ZividStage::BeforeR212, kSame, kSame, kSame},
      {"R212", "R212", "R212", ZividStage::AtR212, kSame, kSame, kSame},
      // The count reads 0 from "\": no fuel is read.
      {"R402", "R402", "R402", ZividStage::AfterR212, kNoFuelName, kSame, kSame},
      {"R401_2", "R401:2", "R40102", ZividStage::AfterR212, kNoFuelName, kSame, kSame},
      {"Unlock", "J3688128997", "J3688128997", ZividStage::AfterR212, kSame, kSame, kSame},
      // Shifted counts read 0 records (the customer reading ends at the
      // device's "\" for index 2); refused counts save nothing (below).
      {"R301", "R301", "R301", ZividStage::AfterR212, kSame, kSame, kHeaderOnly},
      {"R303_1", "R303:1", "R30300000", ZividStage::AfterR212, kNoCustomers, kSame,
       FirstCustomerIs("~~4711")},
      // The last record: shifted, its type reads 0 and it is rejected.
      {"R302_last", "R302:9", "R302    8", ZividStage::AfterR212, kLastBlockDropped, kSame,
       kLastBlockDropped},
      // A continuation block's values go into the CSV file only.
      {"R305_1", "R305:1", "R305   37", ZividStage::AfterR212, kType14Rejected, kSame, kSame},
  };
  return commands;
}

enum class Fault { NoAnswer, Late, HangUp, Refused, LfBefore, Stray };

const char* FaultName(Fault f) {
  switch (f) {
    case Fault::NoAnswer: return "NoAnswer";
    case Fault::Late: return "Late";
    case Fault::HangUp: return "HangUp";
    case Fault::Refused: return "Refused";
    case Fault::LfBefore: return "LfBefore";
    case Fault::Stray: return "Stray";
  }
  return "";
}

std::vector<std::string> SimArgs(Fault f, const std::string& command) {
  switch (f) {
    case Fault::NoAnswer: return {"--no-answer", command};
    // A second after the time-out: a CLI that a busy machine holds up for a
    // while still times out first (200 ms of margin failed once in fifty).
    case Fault::Late: return {"--late", command + ":2000"};
    case Fault::HangUp: return {"--hangup-mid", command};
    case Fault::Refused: return {"--refuse", command};
    case Fault::LfBefore: return {"--stray", command + ":\n"};
    case Fault::Stray: return {"--stray", command + ":~~"};
  }
  return {};
}

// The expected outcome of one cell.
struct Outcome {
  int exitStatus;
  std::string out;                   // the final status line
  std::string err;                   // the boxes
  std::optional<std::string> file;   // empty: the old file stays byte for byte
  std::optional<std::string> zivid;  // empty: the old ZIVID.txt stays
  std::optional<std::string> lastCommand;
};

Outcome Expect(const FetchCommand& c, Fault f) {
  const std::string zivid = test::ExpectedFile("ziv_E3/expected/ZIVID.txt");
  const std::vector<std::string> normal =
      test::SplitCrLf(test::ExpectedFile("ziv_E3/expected/mess.dat"));
  if (f == Fault::NoAnswer || f == Fault::Late || f == Fault::HangUp) {
    // No reply by the time-out: the job ends, nothing is saved, and no
    // further request goes out. A failed "R212" leaves in ZIVID.txt what
    // had arrived: nothing here. (Half a reply that the time-out cuts off
    // is kept: LinkOnSim.ReplyCutOffByTheTimeOutIsWhatArrived. Half a reply
    // before a hang-up is not: the port wakes at a reply's CR, and a
    // hung-up terminal takes what it held of an unended line with it.)
    std::optional<std::string> zividAfter;
    if (c.stage == ZividStage::AtR212) zividAfter = "Nicht vorhanden    \r\n";
    if (c.stage == ZividStage::AfterR212) zividAfter = zivid;
    return {1,          "Fehler\n", "Informationen: Keine Antwort vom KT470\n", std::nullopt,
            zividAfter, c.logged};
  }
  if (f == Fault::Refused && c.name == std::string("R301")) {
    // Counts of 0 would save the header alone over the last file.
    return {4,     "Fehler\n", "Fehler: KT470 verweigert das Lesen der Messdaten\n", std::nullopt,
            zivid, c.logged};
  }
  const ZivChange& change = f == Fault::Refused    ? c.refused
                            : f == Fault::LfBefore ? c.lfBefore
                                                   : c.strayBefore;
  std::optional<std::string> zividAfter = zivid;
  if (c.stage == ZividStage::AtR212) {
    zividAfter = (f == Fault::Refused    ? "\\"
                  : f == Fault::LfBefore ? kZivIdent
                                         : "~~" + kZivIdent) +
                 "\r\n";
  }
  return {0, "Fertig\n", "", test::JoinCrLf(change(normal)), zividAfter, std::nullopt};
}

struct FetchCase {
  std::string name;
  std::vector<std::string> simArgs;
  Outcome expected;
};
void PrintTo(const FetchCase& c, std::ostream* os) { *os << c.name; }

std::vector<FetchCase> FetchCases() {
  std::vector<FetchCase> cases;
  for (const auto& command : FetchCommands())
    for (Fault f : {Fault::NoAnswer, Fault::Late, Fault::HangUp, Fault::Refused, Fault::LfBefore,
                    Fault::Stray})
      cases.push_back({std::string(command.name) + "_" + FaultName(f),
                       SimArgs(f, command.simCommand), Expect(command, f)});
  // CR LF after every reply: each LF is left in front of the next reply
  // and is no part of it.
  cases.push_back({"AllReplies_CrLf",
                   {"--crlf"},
                   {0, "Fertig\n", "", test::ExpectedFile("ziv_E3/expected/mess.dat"),
                    test::ExpectedFile("ziv_E3/expected/ZIVID.txt"), std::nullopt}});
  return cases;
}

class FetchUnderFault : public ::testing::TestWithParam<FetchCase> {};

TEST_P(FetchUnderFault, EndsAsExpected) {
  const FetchCase& c = GetParam();
  const test::CaseFolder folder("fetch-" + c.name);
  const path target = folder.Root() / "mess.dat";
  test::WriteFile(target, kOldTransferFile);
  test::WriteFile(folder.Zivid(), kOldZivid);
  test::SimProcess sim(test::kDeviceMemory.string(), c.simArgs);

  const auto r = folder.RunCli(sim.DevicePath(), {"/E3", target.string()});

  const Outcome& e = c.expected;
  EXPECT_EQ(r.exitStatus, e.exitStatus);
  EXPECT_EQ(r.out, e.out);
  EXPECT_EQ(r.err, e.err);
  EXPECT_LT(r.seconds, kJobBoundSeconds);
  EXPECT_EQ(test::ReadFile(target), e.file.value_or(kOldTransferFile));
  EXPECT_EQ(test::ReadFile(folder.Zivid()), e.zivid.value_or(kOldZivid));
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"mess.dat", "program"}));
  EXPECT_EQ(folder.Names("program"), (std::vector<std::string>{"ZIVID.txt", "quillon470-cli"}));
  if (e.lastCommand) {
    const auto log = sim.Log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), *e.lastCommand) << "a request went out after the failed one";
  }
}

INSTANTIATE_TEST_SUITE_P(Matrix, FetchUnderFault, ::testing::ValuesIn(FetchCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace q470
