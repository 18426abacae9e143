// The command line that office software passes: switch order, case, the
// unsupported "/S2", "--wait" with its seconds, and what counts as the file
// name.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include "support/param_name.h"

namespace q470 {
namespace {

constexpr auto kNone = Job::None;
constexpr auto kFetch = Job::Fetch;
constexpr auto kSend = Job::Send;
constexpr auto kUnsupported = Job::Unsupported;
constexpr auto kKompatibel = FileType::Kompatibel;
constexpr auto kZiv = FileType::Ziv;
constexpr auto kCsv = FileType::Csv;
constexpr std::optional<FileType> kUnchanged;

struct Case {
  std::vector<std::string> parameters;
  Job job;
  std::optional<FileType> type;
  std::string fileName;
  std::vector<std::string> infos;
  std::chrono::seconds wait{0};
};

const std::string kBadWait = "Parameter --wait braucht Sekunden von 0 bis 86400";

class CommandLineCases : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLineCases, ParsesAsTheWindowDoes) {
  const Case& c = GetParam();
  const CommandLine cl = ParseCommandLine(c.parameters);
  EXPECT_EQ(cl.CommandLineJob, c.job);
  EXPECT_EQ(cl.Type, c.type);
  EXPECT_EQ(cl.FileName, c.fileName);
  EXPECT_EQ(cl.Infos, c.infos);
  EXPECT_EQ(cl.PortWait.count(), c.wait.count());
}

INSTANTIATE_TEST_SUITE_P(
    Switches, CommandLineCases,
    ::testing::Values(
        Case{{"/E2", "C:\\daten\\mess.dat"}, kFetch, kCsv, "C:\\daten\\mess.dat", {}},
        Case{{"C:\\daten\\kunden.dat", "/s"}, kSend, kKompatibel, "C:\\daten\\kunden.dat", {}},
        Case{{"/E"}, kFetch, kKompatibel, "", {}},
        Case{{"/e1", "a.dat"}, kFetch, kKompatibel, "a.dat", {}},
        Case{{"/E3", "z.dat"}, kFetch, kZiv, "z.dat", {}},
        Case{{"/S1", "k.dat"}, kSend, kKompatibel, "k.dat", {}},
        Case{{"/s3", "k.dat"}, kSend, kZiv, "k.dat", {}},
        // The later switch wins, and each RG1 setting stays until overridden.
        Case{{"/E", "/S3", "x.dat"}, kSend, kZiv, "x.dat", {}},
        Case{{"/E2", "/S"}, kSend, kKompatibel, "", {}},
        // "/S2" is refused with an information box; a later job still runs.
        Case{
            {"/S2", "/E1", "y.dat"}, kFetch, kKompatibel, "y.dat", {"Parameter /S2 nicht bekannt"}},
        Case{{"/s2"}, kUnsupported, kUnchanged, "", {"Parameter /S2 nicht bekannt"}},
        Case{{"/E3", "/S2"}, kUnsupported, kZiv, "", {"Parameter /S2 nicht bekannt"}},
        // Anything else is the file name, as written, the last one winning.
        Case{{"/X"}, kNone, kUnchanged, "/X", {}},
        Case{{"a.dat", "/E", "b.DAT"}, kFetch, kKompatibel, "b.DAT", {}},
        Case{{"/E4", "/E"}, kFetch, kKompatibel, "/E4", {}}, Case{{}, kNone, kUnchanged, "", {}},
        // "--wait" takes the parameter after it, or its value after "=".
        Case{{"--wait", "30", "/E3", "w.dat"}, kFetch, kZiv, "w.dat", {}, std::chrono::seconds(30)},
        Case{
            {"/E", "v.dat", "--wait=5"}, kFetch, kKompatibel, "v.dat", {}, std::chrono::seconds(5)},
        // Compared without regard to case, as the switches.
        Case{{"--WAIT", "7", "/e2", "u.dat"}, kFetch, kCsv, "u.dat", {}, std::chrono::seconds(7)},
        Case{{"/E", "--wait", "86400", "d.dat"},
             kFetch,
             kKompatibel,
             "d.dat",
             {},
             std::chrono::seconds(86400)},
        Case{{"--wait", "0", "/S", "n.dat"}, kSend, kKompatibel, "n.dat", {}},
        // A value that is no number of seconds is refused with a box, and
        // the job runs without waiting; a switch in its place is its value.
        Case{{"/E", "e.dat", "--wait"}, kFetch, kKompatibel, "e.dat", {kBadWait}},
        Case{{"--wait", "-5", "/E", "m.dat"}, kFetch, kKompatibel, "m.dat", {kBadWait}},
        Case{{"--wait", "86401", "/E", "l.dat"}, kFetch, kKompatibel, "l.dat", {kBadWait}},
        Case{{"--wait=1.5", "/E", "f.dat"}, kFetch, kKompatibel, "f.dat", {kBadWait}},
        Case{{"--wait=", "/E", "g.dat"}, kFetch, kKompatibel, "g.dat", {kBadWait}},
        Case{{"--wait", "/E3", "s.dat"}, kNone, kUnchanged, "s.dat", {kBadWait}}),
    [](const auto& info) { return test::ParamName(info.param.parameters); });

}  // namespace
}  // namespace q470
