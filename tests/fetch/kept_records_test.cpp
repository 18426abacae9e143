// Whether an image holds a device's records: the count is believed only as
// five digits, a refusal equals nothing, and the device is asked for its
// first and last record only.
#include "fetch/kept_records.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace q470 {
namespace {

TEST(MeasurementCountIn, OnlyFiveDigitsAreACount) {
  const struct {
    std::string reply;
    std::optional<std::int32_t> count;
  } cases[] = {
      {"000120000300997", 12},  {"00000", 0},           {"99999", 99999},
      {"xxxxx00003", {}},       {"-0001000030", {}},    {"$0000000030", {}},
      {"     0000300997", {}},  {"   12000030", {}},    {"0012", {}},
      {"", {}},                 {"0001 0000300997", {}}, {"+0001000030", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MeasurementCountIn(c.reply), c.count) << '"' << c.reply << '"';
  }
}

// A device as a table of replies; what it was asked, in order.
struct FakeDevice {
  std::map<std::string, Answer> replies;
  std::vector<std::string> asked;

  Requester Requests() {
    return [this](const std::string& command) {
      asked.push_back(command);
      const auto reply = replies.find(command);
      return reply == replies.end() ? Answer{AnswerEnd::Complete, "\\"} : reply->second;
    };
  }
};

Answer Reply(const std::string& text) { return Answer{AnswerEnd::Complete, text}; }

TEST(ImageHoldsFirstRecords, FirstAndLastRecordDecide) {
  DeviceImage image;
  image.Records = {"r0", "r1", "r2"};
  const std::string r0 = command::Record(0), r2 = command::Record(2), r1 = command::Record(1);
  const struct {
    const char* name;
    std::map<std::string, Answer> device;
    std::int32_t n;
    RecordsHeld held;
    std::vector<std::string> asked;
  } cases[] = {
      {"same", {{r0, Reply("r0")}, {r2, Reply("r2")}}, 3, RecordsHeld::Held, {r0, r2}},
      {"one record asked once", {{r0, Reply("r0")}}, 1, RecordsHeld::Held, {r0}},
      {"none held asks nothing", {}, 0, RecordsHeld::Held, {}},
      {"first differs", {{r0, Reply("new")}, {r2, Reply("r2")}}, 3, RecordsHeld::NotHeld, {r0}},
      {"last differs", {{r0, Reply("r0")}, {r2, Reply("new")}}, 3, RecordsHeld::NotHeld, {r0, r2}},
      {"a prefix of the image", {{r0, Reply("r0")}, {r1, Reply("r1")}}, 2, RecordsHeld::Held,
       {r0, r1}},
      {"last refused", {{r0, Reply("r0")}}, 3, RecordsHeld::NotHeld, {r0, r2}},
      {"first lost", {{r0, Answer{AnswerEnd::TimedOut, ""}}}, 3, RecordsHeld::LinkFailed, {r0}},
      {"more than the image holds", {{r0, Reply("r0")}}, 4, RecordsHeld::NotHeld, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDevice device{c.device, {}};
    EXPECT_EQ(ImageHoldsFirstRecords(device.Requests(), image, c.n), c.held);
    EXPECT_EQ(device.asked, c.asked);
  }
}

// An image whose list holds a refusal (written by hand, or by a program that
// kept one) holds no record there: a refused device record must not match it.
TEST(ImageHoldsFirstRecords, ARefusalEqualsNothing) {
  DeviceImage image;
  image.Records = {"r0", "\\", "r2"};
  FakeDevice device{{{command::Record(0), Reply("r0")}, {command::Record(2), Reply("r2")}}, {}};
  EXPECT_EQ(ImageHoldsFirstRecords(device.Requests(), image, 3), RecordsHeld::NotHeld);
  image.Records = {"\\"};
  FakeDevice refusing{{}, {}};
  EXPECT_EQ(ImageHoldsFirstRecords(refusing.Requests(), image, 1), RecordsHeld::NotHeld);
}

}  // namespace
}  // namespace q470
