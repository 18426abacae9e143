// The trace file's lines: direction, hex and text, split at end marks, at a
// change of direction and after sixteen bytes.
#include "device/byte_trace.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace q470 {
namespace {

std::vector<std::string> TraceLines(const std::function<void(ByteTrace&)>& write) {
  const test::TempFolder folder("trace");
  const auto file = folder.Root() / "trace.txt";
  {
    ByteTrace trace(file.string());
    EXPECT_TRUE(trace.IsOpen());
    write(trace);
  }
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::filesystem::remove(file);
  return lines;
}

// Drops the timestamp, which every line but the header starts with.
std::vector<std::string> WithoutTime(const std::vector<std::string>& lines) {
  const std::regex stamp(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} )");
  std::vector<std::string> rest;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    EXPECT_TRUE(std::regex_search(lines[i], stamp)) << lines[i];
    rest.push_back(std::regex_replace(lines[i], stamp, ""));
  }
  return rest;
}

TEST(ByteTrace, WritesDirectionHexAndText) {
  const auto lines = TraceLines([](ByteTrace& t) {
    for (char c : std::string("R004\r")) t.Sent(static_cast<std::uint8_t>(c));
    for (char c : std::string("Heiz\xF6l\r\n")) t.Received(static_cast<std::uint8_t>(c));
    t.Note("no answer");
  });
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].rfind("# KT470 byte trace, started ", 0), 0u);
  const std::string pad(16 * 3, ' ');
  EXPECT_EQ(WithoutTime(lines),
            (std::vector<std::string>{
                "TX  " + std::string("52 30 30 34 0D ") + pad.substr(15) + " R004.",
                "RX  " + std::string("48 65 69 7A F6 6C 0D ") + pad.substr(21) + " Heiz.l.",
                "RX  " + std::string("0A ") + pad.substr(3) + " .",
                "--  no answer",
            }));
}

TEST(ByteTrace, BreaksLongRunsAfterSixteenBytesAndOnTurnaround) {
  const auto lines = TraceLines([](ByteTrace& t) {
    for (int i = 0; i < 20; ++i) t.Received('A');
    t.Sent('B');
  });
  const auto rest = WithoutTime(lines);
  ASSERT_EQ(rest.size(), 3u);
  EXPECT_EQ(rest[0].substr(0, 4), "RX  ");
  EXPECT_EQ(rest[0].substr(rest[0].size() - 16), std::string(16, 'A'));
  EXPECT_EQ(rest[1].substr(rest[1].size() - 5), " AAAA");
  EXPECT_EQ(rest[2].substr(0, 7), "TX  42 ");
}

// The trace holds every customer name: the user alone may read it, from
// its first byte on, whatever the umask; a trace that replaces an older
// file readable by all takes its place with the user's permissions alone.
TEST(ByteTrace, TheUserAloneMayReadIt) {
  const test::TempFolder folder("trace");
  const std::string fresh = folder.Path("neu.txt");
  const std::string older = folder.Write("alt.txt", "alte Kunden\n");
  ::chmod(older.c_str(), 0644);
  const mode_t umask = ::umask(0);
  for (const std::string& path : {fresh, older}) {
    ByteTrace trace(path);
    ASSERT_TRUE(trace.IsOpen()) << path;
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u) << path;
    trace.Sent('x');
  }
  ::umask(umask);
  std::ifstream in(older);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first.rfind("# KT470 byte trace", 0), 0u) << "the older file is replaced whole";
}

TEST(ByteTrace, UnwritableFileIsReportedAndIgnored) {
  ByteTrace trace("/nonexistent-folder/trace.txt");
  EXPECT_FALSE(trace.IsOpen());
  trace.Sent('x');
  trace.Note("nothing happens");
}

}  // namespace
}  // namespace q470
