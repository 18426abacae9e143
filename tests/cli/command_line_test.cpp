// The command line that office software passes: switch order, case, the
// unsupported "/S2", and what counts as the file name.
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
};

class CommandLineCases : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLineCases, ParsesAsTheWindowDoes) {
  const Case& c = GetParam();
  const CommandLine cl = ParseCommandLine(c.parameters);
  EXPECT_EQ(cl.CommandLineJob, c.job);
  EXPECT_EQ(cl.Type, c.type);
  EXPECT_EQ(cl.FileName, c.fileName);
  EXPECT_EQ(cl.Infos, c.infos);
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
        Case{{"/E4", "/E"}, kFetch, kKompatibel, "/E4", {}}, Case{{}, kNone, kUnchanged, "", {}}),
    [](const auto& info) { return test::ParamName(info.param.parameters); });

}  // namespace
}  // namespace q470
