// The CLI's own options around the window's parameters.
#include "cli/cli_options.h"

#include <gtest/gtest.h>

namespace q470 {
namespace {

TEST(CliOptions, TakesPortAndTraceAnywhereAndLeavesTheParameters) {
  const CliOptions o = ParseCliOptions({"/E3", "--port", "/dev/pts/7", "out.dat", "--trace=t.log"});
  EXPECT_EQ(o.PortPath, "/dev/pts/7");
  EXPECT_EQ(o.TracePath, "t.log");
  EXPECT_EQ(o.Parameters, (std::vector<std::string>{"/E3", "out.dat"}));
  EXPECT_TRUE(o.Error.empty());
}

TEST(CliOptions, DoubleDashMakesTheRestParameters) {
  const CliOptions o = ParseCliOptions({"/E", "--", "--odd-name.dat"});
  EXPECT_TRUE(o.Error.empty());
  EXPECT_EQ(o.Parameters, (std::vector<std::string>{"/E", "--odd-name.dat"}));
}

TEST(CliOptions, RefusesUnknownOptionsAndMissingValues) {
  for (const auto& args : std::vector<std::vector<std::string>>{{"--verbose", "/E"},
                                                                {"/E", "--port"},
                                                                {"--trace"},
                                                                {"--port="},
                                                                {"--from-archive"},
                                                                {"--from-archive="}}) {
    EXPECT_FALSE(ParseCliOptions(args).Error.empty()) << args.front();
  }
}

TEST(CliOptions, ArchiveOptionsStandAnywhere) {
  const CliOptions o = ParseCliOptions(
      {"/E2", "--from-archive", "latest", "out.dat", "--no-archive", "--archive-list"});
  EXPECT_TRUE(o.Error.empty());
  EXPECT_EQ(o.FromArchive, "latest");
  EXPECT_TRUE(o.NoArchive);
  EXPECT_TRUE(o.ArchiveList);
  EXPECT_EQ(o.Parameters, (std::vector<std::string>{"/E2", "out.dat"}));
  EXPECT_EQ(ParseCliOptions({"--from-archive=a b.kt470.txt"}).FromArchive, "a b.kt470.txt");
  EXPECT_FALSE(ParseCliOptions({"/E"}).NoArchive);
}

TEST(CliOptions, WaitTakesWholeSecondsUpToADay) {
  const CliOptions o = ParseCliOptions({"/E3", "--wait", "45", "out.dat"});
  EXPECT_TRUE(o.Error.empty());
  EXPECT_EQ(o.PortWait.count(), 45);
  EXPECT_EQ(o.Parameters, (std::vector<std::string>{"/E3", "out.dat"}));
  EXPECT_EQ(ParseCliOptions({"--wait=86400"}).PortWait.count(), 86400);
  EXPECT_EQ(ParseCliOptions({"/E"}).PortWait.count(), 0);
  for (const auto& args : std::vector<std::vector<std::string>>{{"/E", "--wait"},
                                                                {"--wait="},
                                                                {"--wait", "zehn"},
                                                                {"--wait", "-1"},
                                                                {"--wait", "86401"},
                                                                {"--wait", "2.5"},
                                                                {"--wait", "1e3"}}) {
    EXPECT_EQ(ParseCliOptions(args).Error, "--wait braucht Sekunden von 0 bis 86400")
        << args.back();
  }
}

TEST(CliOptions, HelpAndVersion) {
  EXPECT_TRUE(ParseCliOptions({"--help"}).Help);
  EXPECT_TRUE(ParseCliOptions({"--version"}).Version);
}

}  // namespace
}  // namespace q470
