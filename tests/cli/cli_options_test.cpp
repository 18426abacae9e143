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

TEST(CliOptions, HelpAndVersion) {
  EXPECT_TRUE(ParseCliOptions({"--help"}).Help);
  EXPECT_TRUE(ParseCliOptions({"--version"}).Version);
}

}  // namespace
}  // namespace q470
