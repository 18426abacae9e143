// A fetch recorded as it goes is the image ImageText writes for the same
// answers, byte for byte: the head kept until the first record, the records
// as they come, the blocks put in the order of their indices and kept once
// however often they were asked, refusals left out.
#include "export/image_recorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/device_image.h"
#include "export/image_writer.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace q470 {
namespace {

struct Exchange {
  std::string command;
  std::string reply;
};

// The order a fetch asks in, with what a line-based file finds hard.
const std::vector<Exchange> kFetch = {
    {"R004", "KT470 V2.10\nSN 12345"},
    {"R002", "OK"},
    {"R212", "ZIV 4711  "},
    {"R402", "2;x"},
    {"R40101", "01;10;Erdgas E"},
    {"R40102", "\\"},
    {"J3688128997", "OK"},
    {"R301", "000040000200998"},
    {"R30300000", "4711             3Meier Hans              "},
    {"R30300001", "\\"},  // the customers end here
    {"R302    0", "0612412241800"},
    {"R302    1", "0001\\1412501311205 38 37"},
    {"R305   38", "10\n00"},  // asked before a lower index
    {"R305   37", ""},
    {"R302    2", "0001\\1412501311206 37"},
    {"R305   37", ""},      // asked again: kept once
    {"R305   -2", "\\"},    // refused: left out
    {"R302    3", "\\"},    // the records end here
    {"R302    4", "late"},  // past the first refusal: not the device's
};

const FetchTime kFetched{Date{2024, 5, 17}, 14, 3, 22};

// The answers of kFetch up to `count`, to the recorder and, as TakeAnswer
// files them, into `image`; the fetch takes its time before the records.
void AnswerBoth(ImageRecorder& recorder, DeviceImage& image, std::size_t count) {
  image.Fetched = kFetched;
  image.Program = "1.2,018";
  for (std::size_t i = 0; i < count; ++i) {
    const Exchange& e = kFetch[i];
    if (e.command == "R302    0") recorder.SetFetched(kFetched);
    recorder.Take(e.command, Answer{AnswerEnd::Complete, e.reply});
    TakeAnswer(image, e.command, Answer{AnswerEnd::Complete, e.reply});
  }
}

TEST(ImageRecorder, RecordsTheFileImageTextWritesForTheSameAnswers) {
  // Every length of the fetch: ended before the records, within them, or
  // at their end.
  for (const std::size_t count :
       {std::size_t{8}, std::size_t{11}, std::size_t{14}, kFetch.size()}) {
    const test::TempFolder folder("recorder");
    ImageRecorder recorder(folder.Folder(), "1.2,018");
    DeviceImage image;
    AnswerBoth(recorder, image, count);
    if (count < 11) recorder.SetFetched(kFetched);
    const std::string path = folder.Path("image.kt470.txt");
    ASSERT_EQ(recorder.Publish(path), StagedFile::Named::Done) << count;
    EXPECT_EQ(test::ReadFile(path), ImageText(image)) << count;
    EXPECT_EQ(recorder.RecordCount(), image.Records.size()) << count;
    EXPECT_EQ(folder.Names().size(), 1u) << "no temporary file is left, " << count;
  }
}

TEST(ImageRecorder, KeepsTheRepliesOfAFetchAsTheDeviceGaveThem) {
  const test::TempFolder folder("recorder");
  ImageRecorder recorder(folder.Folder(), "1.2,018");
  DeviceImage image;
  AnswerBoth(recorder, image, kFetch.size());
  EXPECT_EQ(image.Records, (std::vector<std::string>{"0612412241800", "0001\\1412501311205 38 37",
                                                     "0001\\1412501311206 37"}));
  EXPECT_EQ(image.Blocks, (std::map<std::int32_t, std::string>{{37, ""}, {38, "10\n00"}}));
  EXPECT_EQ(recorder.Head().Customers, image.Customers);
  EXPECT_EQ(recorder.Head().Counts, "000040000200998");
  EXPECT_TRUE(recorder.Head().Records.empty()) << "the body goes to the file";
}

}  // namespace
}  // namespace q470
