// The command line that office software passes: switch order, case, the
// unsupported "/S2", and what counts as the file name.
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include "support/param_name.h"

namespace q470 {
namespace {

struct Case {
  std::vector<std::string> parameters;
  int job;
  int item;
  std::string fileName;
  std::vector<std::string> infos;
};

class CommandLineCases : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLineCases, ParsesAsTheWindowDoes) {
  const Case& c = GetParam();
  const CommandLine cl = ParseCommandLine(c.parameters);
  EXPECT_EQ(cl.CommandLineJob, c.job);
  EXPECT_EQ(cl.ItemIndex, c.item);
  EXPECT_EQ(cl.FileName, c.fileName);
  EXPECT_EQ(cl.Infos, c.infos);
}

INSTANTIATE_TEST_SUITE_P(
    Switches, CommandLineCases,
    ::testing::Values(
        Case{{"/E2", "C:\\daten\\mess.dat"}, 1, 2, "C:\\daten\\mess.dat", {}},
        Case{{"C:\\daten\\kunden.dat", "/s"}, 2, 0, "C:\\daten\\kunden.dat", {}},
        Case{{"/E"}, 1, 0, "", {}},
        Case{{"/e1", "a.dat"}, 1, 0, "a.dat", {}},
        Case{{"/E3", "z.dat"}, 1, 1, "z.dat", {}},
        Case{{"/S1", "k.dat"}, 2, 0, "k.dat", {}},
        Case{{"/s3", "k.dat"}, 2, 1, "k.dat", {}},
        // The later switch wins, and each RG1 setting stays until overridden.
        Case{{"/E", "/S3", "x.dat"}, 2, 1, "x.dat", {}},
        Case{{"/E2", "/S"}, 2, 0, "", {}},
        // "/S2" is refused with an information box; a later job still runs.
        Case{{"/S2", "/E1", "y.dat"}, 1, 0, "y.dat", {"Parameter /S2 nicht bekannt"}},
        Case{{"/s2"}, 3, -1, "", {"Parameter /S2 nicht bekannt"}},
        Case{{"/E3", "/S2"}, 3, 1, "", {"Parameter /S2 nicht bekannt"}},
        // Anything else is the file name, as written, the last one winning.
        Case{{"/X"}, 0, -1, "/X", {}},
        Case{{"a.dat", "/E", "b.DAT"}, 1, 0, "b.DAT", {}},
        Case{{"/E4", "/E"}, 1, 0, "/E4", {}},
        Case{{}, 0, -1, "", {}}),
    [](const auto& info) { return test::ParamName(info.param.parameters); });

}  // namespace
}  // namespace q470
