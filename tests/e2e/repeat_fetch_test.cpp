// A repeat fetch reads only the records that are new since the device's
// newest image, and makes the very file, ZIVID.txt and image that a whole
// reading (--full) of the same device makes; whatever does not match the
// image reads the whole device.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "archive_cli.h"
#include "export/device_image_file.h"
#include "export/image_writer.h"
#include "fetch/kept_records.h"
#include "support/files.h"
#include "support/param_name.h"
#include "support/sim_process.h"

namespace q470 {
namespace {

using Lines = std::vector<std::string>;
using test::ReadFile;
using test::WriteFile;

struct RepeatCase {
  std::string name;
  std::string memory;       // the device at the first fetch
  Lines firstFaults;        // how the device misbehaved then
  std::string fileSwitch;   // /E, /E2 or /E3
  std::string laterMemory;  // the device at the repeat; empty: `memory`
  std::string measured;     // records (and blocks) measured since, for --measured
  Lines laterFaults;        // at the repeat and at the whole reading beside it
  bool damageImage = false;
  bool repeats = true;  // false: the device must be read whole
};
void PrintTo(const RepeatCase& c, std::ostream* os) { *os << c.name; }

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Three records measured since: plain ones and a type-14 record with
// three continuation blocks of its own.
std::string Measured() {
  std::string text =
      "record 0003\\0512403151120205  251  311\n"
      "record 011240315161002   210501800550004500200001511800180081    091121011  100064\n";
  for (const std::string& line : test::ReadLines(Q470_SOURCE_DIR "/examples/demo-memory.txt")) {
    if (line.rfind("record 0004\\14", 0) == 0) text += Replaced(line, "1000 37 ", "1000 90 ") + "\n";
    for (const auto& [from, to] : {std::pair{"block 37 ", "block 90 "}, {"block 38 ", "block 91 "},
                                  {"block 39 ", "block 92 "}}) {
      if (line.rfind(from, 0) == 0) text += to + line.substr(9) + "\n";
    }
  }
  return text;
}

// The demo device with its records repeated to `records`.
std::string DemoDevice(int records, const std::string& identification = "") {
  std::string head, body;
  Lines recordLines;
  for (const std::string& line : test::ReadLines(Q470_SOURCE_DIR "/examples/demo-memory.txt")) {
    if (line.rfind("record ", 0) == 0) {
      recordLines.push_back(line);
    } else if (!identification.empty() && line.rfind("R004 ", 0) == 0) {
      head += "R004 " + identification + "\n";
    } else {
      head += line + "\n";
    }
  }
  for (int i = 0; i < records; ++i) body += recordLines[i % recordLines.size()] + "\n";
  return head + body;
}

// The same device with record `index` changed in place.
std::string WithRecordChanged(const std::string& memory, int index) {
  std::istringstream lines(memory);
  std::string out;
  int at = -1;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("record ", 0) == 0 && ++at == index) line = "record 0512403160905187   99   99";
    out += line + "\n";
  }
  return out;
}

std::vector<RepeatCase> Cases() {
  std::vector<RepeatCase> cases;
  // Every recorded session: fetched as it was recorded, then three records more.
  for (const auto& entry : std::filesystem::directory_iterator(test::kSessions)) {
    if (!entry.is_directory()) continue;
    RepeatCase c;
    c.name = entry.path().filename().string();
    c.memory = ReadFile(entry.path() / "memory.txt");
    for (const std::string& line : test::ReadLines(entry.path() / "params.txt")) {
      std::istringstream words(line);
      std::string key, word;
      words >> key;
      if (key == "cli") words >> c.fileSwitch;
      while (key == "sim" && words >> word) c.firstFaults.push_back(word);
    }
    c.measured = Measured();
    cases.push_back(c);
  }
  const std::string demo = DemoDevice(60);
  cases.push_back({"Demo60Plus9", demo, {}, "/E2", "", Measured() + Measured() + Measured(), {}});
  cases.push_back({"NothingNew", demo, {}, "/E3", "", "", {}});
  // The device refuses one of the new records: the repeat ends there too.
  cases.push_back({"NewRecordRefused", demo, {}, "/E", "", Measured(), {"--refuse", "R302   61"}});
  // A refused block of an old record (named by no other) is asked of the
  // device again.
  cases.push_back({"OldBlockRefusedInTheFirstFetch", DemoDevice(10), {"--refuse", "R305:2"}, "/E2",
                   "", Measured(), {}});

  // Whatever does not match reads the whole device.
  RepeatCase whole{"", demo, {}, "/E2", "", "", {}, false, false};
  whole.name = "EmptiedAndRefilledWithMore";
  whole.laterMemory = DemoDevice(70, "");
  whole.laterMemory = Replaced(whole.laterMemory, "record 0001\\011240307143002",
                               "record 0001\\011240401143002");
  cases.push_back(whole);
  whole.name = "LastRecordChanged";
  whole.laterMemory = WithRecordChanged(demo, 59);
  whole.measured = Measured();
  cases.push_back(whole);
  whole.name = "FirstRecordChanged";
  whole.laterMemory = WithRecordChanged(demo, 0);
  cases.push_back(whole);
  whole.name = "CountWentDown";
  whole.laterMemory = DemoDevice(40);
  whole.measured = "";
  cases.push_back(whole);
  whole.name = "AnotherIdentification";
  whole.laterMemory = DemoDevice(60, "KT470  V2.10  SN 0471124");
  whole.measured = Measured();
  cases.push_back(whole);
  whole.name = "DamagedImage";
  whole.laterMemory = "";
  whole.damageImage = true;
  cases.push_back(whole);
  whole.name = "ImageWithARefusedRecord";
  whole.damageImage = false;
  whole.firstFaults = {"--refuse", "R302   30"};
  cases.push_back(whole);
  return cases;
}

class RepeatFetch : public Archive, public ::testing::WithParamInterface<RepeatCase> {
 protected:
  // One fetch from the device as it is later; its commands.
  Lines FetchLater(const RepeatCase& c, const std::string& file, const Lines& more) {
    Lines simArgs = c.laterFaults;
    if (!c.measured.empty()) {
      WriteFile(dir_ / "measured.txt", c.measured);
      simArgs.push_back("--measured");
      simArgs.push_back((dir_ / "measured.txt").string());
    }
    test::SimProcess sim((dir_ / "later.txt").string(), simArgs);
    const auto r = Fetch(sim, c.fileSwitch, Out(file), more);
    EXPECT_EQ(r.exitStatus, 0) << file << r.err;
    return sim.Log();
  }

  DeviceImage ImageNumber(std::size_t n) const {
    DeviceImage image;
    EXPECT_EQ(ReadImageFile((ArchiveFolder() / Images().at(n)).string(), image), ImageRead::Ok);
    return image;
  }
};

Lines Only(const Lines& log, bool records) {
  Lines out;
  for (const std::string& command : log) {
    const bool record = command.rfind("R302", 0) == 0 || command.rfind("R305", 0) == 0;
    if (record == records) out.push_back(command);
  }
  return out;
}

TEST_P(RepeatFetch, GivesWhatAWholeReadingGives) {
  const RepeatCase& c = GetParam();
  WriteFile(dir_ / "first.txt", c.memory);
  {
    test::SimProcess sim((dir_ / "first.txt").string(), c.firstFaults);
    ASSERT_EQ(Fetch(sim, c.fileSwitch, Out("first.dat")).exitStatus, 0);
  }
  ASSERT_EQ(Images().size(), 1u);
  const DeviceImage first = ImageNumber(0);
  const std::int32_t held = MeasurementCountIn(first.Counts).value_or(0);
  if (c.damageImage) {
    const fs::path image = ArchiveFolder() / Images().front();
    std::string bytes = ReadFile(image);
    bytes[bytes.size() / 2] ^= 0x20;
    WriteFile(image, bytes);
  }
  WriteFile(dir_ / "later.txt", c.laterMemory.empty() ? c.memory : c.laterMemory);

  const Lines repeat = FetchLater(c, "repeat.dat", {});
  const std::string repeatZivid = ReadFile(dir_ / "program" / "ZIVID.txt");
  const Lines whole = FetchLater(c, "whole.dat", {"--full"});

  EXPECT_EQ(ReadFile(Out("repeat.dat")), ReadFile(Out("whole.dat")));
  EXPECT_EQ(repeatZivid, ReadFile(dir_ / "program" / "ZIVID.txt"));
  ASSERT_EQ(Images().size(), 3u);
  DeviceImage repeated = ImageNumber(1), wholeImage = ImageNumber(2);
  repeated.Fetched = wholeImage.Fetched;
  EXPECT_EQ(ImageText(repeated), ImageText(wholeImage));

  EXPECT_EQ(Only(repeat, false), Only(whole, false)) << "all else is asked as always";
  const Lines wholeRecords = Only(whole, true);
  Lines repeatRecords = Only(repeat, true);
  if (!c.repeats) {
    std::sort(repeatRecords.begin(), repeatRecords.end());
    Lines expected = wholeRecords;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(repeatRecords, expected) << "the whole device, each record once";
    return;
  }
  // The first and last record the image holds, then what is new, and the
  // blocks of old records that the image does not hold.
  Lines expected{"R302    0"};
  if (held > 1) expected.push_back(command::Record(held - 1));
  bool pastHeld = false;
  for (const std::string& command : wholeRecords) {
    if (command == command::Record(held)) pastHeld = true;
    const command::Asked asked = command::WhatIsAsked(command);
    const bool blockNotHeld = asked.What == &command::ContinuationBlock &&
                              first.Blocks.count(asked.Index) == 0;
    if (pastHeld || blockNotHeld) expected.push_back(command);
  }
  EXPECT_EQ(repeatRecords, expected);
}

INSTANTIATE_TEST_SUITE_P(Devices, RepeatFetch, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return test::ParamName(info.param.name); });

}  // namespace
}  // namespace q470
