// The image of a fetch: what a fetch's answers make of it, what it answers
// back, and its file: every value comes back byte for byte, and a file that
// was cut short or changed anywhere is refused as a whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "export/device_image.h"
#include "export/device_image_file.h"
#include "export/image_answers.h"
#include "export/image_writer.h"
#include "support/image_files.h"
#include "support/temp_folder.h"

namespace q470 {
namespace {

bool operator==(const FetchTime& a, const FetchTime& b) {
  return a.Day.Year == b.Day.Year && a.Day.Month == b.Day.Month && a.Day.Day == b.Day.Day &&
         a.Hour == b.Hour && a.Minute == b.Minute && a.Second == b.Second;
}

void ExpectSame(const DeviceImage& a, const DeviceImage& b) {
  EXPECT_TRUE(a.Fetched == b.Fetched);
  EXPECT_EQ(a.Program, b.Program);
  EXPECT_EQ(a.Identification, b.Identification);
  EXPECT_EQ(a.Ready, b.Ready);
  EXPECT_EQ(a.ZivIdent, b.ZivIdent);
  EXPECT_EQ(a.FuelCount, b.FuelCount);
  EXPECT_EQ(a.Fuels, b.Fuels);
  EXPECT_EQ(a.Counts, b.Counts);
  EXPECT_EQ(a.Customers, b.Customers);
  EXPECT_EQ(a.Records, b.Records);
  EXPECT_EQ(a.Blocks, b.Blocks);
}

// A small image with the values a line-based file finds hard: empty ones,
// trailing blanks, umlauts, NUL, CR and LF inside a reply, a fuel reply that
// is not "kk;CODE;NAME", a negative block index.
DeviceImage AwkwardImage() {
  DeviceImage image;
  image.Fetched = FetchTime{Date{2024, 5, 17}, 14, 3, 22};
  image.Program = "1.2,018";
  image.Identification = "KT470 V2.10\rSN 12345";
  image.Ready = "";
  image.ZivIdent = "ZIV 4711  ";
  image.FuelCount = "3;x";
  image.Fuels = {"01;10;Erdgas E", "\\", "03;22;Heiz\xF6l\nEL"};
  image.Counts = "000030000200998";
  image.Customers = {"4711             3Meier Hans              ", ""};
  image.Records = {"0001\\011240307143001   0205", std::string("15\0x", 4), "\n12"};
  image.Blocks = {{-2, "0001"}, {37, ""}, {38, "10\n00"}};
  return image;
}

TEST(ImageFile, EveryValueComesBackByteForByte) {
  const DeviceImage image = AwkwardImage();
  DeviceImage read;
  ASSERT_TRUE(ParseImage(ImageText(image), read));
  ExpectSame(read, image);
}

// The lines kt470-sim reads: its own keys where they fit, the whole reply or
// hexadecimal where they do not.
TEST(ImageFile, WritesTheSimulatorsKeys) {
  const std::string text = ImageText(AwkwardImage());
  for (const char* line :
       {"\r\nfetched 2024-05-17 14:03:22\r\n", "\r\nprogram 1.2,018\r\n",
        "\r\nR004.hex 4B543437302056322E31300D534E203132333435\r\n", "\r\nR002 \r\n",
        "\r\nR212 ZIV 4711  \r\n", "\r\nfuel 10;Erdgas E\r\n", "\r\nR401 \\\r\n",
        "\r\nfuel.hex 32323B4865697AF66C0A454C\r\n", "\r\ncustomer \r\n",
        "\r\nrecord.hex 0A3132\r\n", "\r\nblock -2 0001\r\n", "\r\nblock 37 \r\n",
        "\r\nblock.hex 38 31300A3030\r\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(text.rfind("crc32 ", text.size() - 16), text.size() - 16);
}

TEST(ImageFile, ChecksumIsCrc32) { EXPECT_EQ(Crc32(0, "123456789"), 0xCBF43926u); }

TEST(ImageFile, EveryShorterFileIsDamaged) {
  const std::string text = ImageText(AwkwardImage());
  for (std::size_t length = 0; length < text.size(); ++length) {
    DeviceImage read;
    EXPECT_FALSE(ParseImage(text.substr(0, length), read)) << "cut at " << length;
  }
}

TEST(ImageFile, EveryChangedByteIsDamaged) {
  const std::string text = ImageText(AwkwardImage());
  for (std::size_t at = 0; at < text.size(); ++at) {
    std::string changed = text;
    changed[at] = static_cast<char>(changed[at] ^ 0x20);
    DeviceImage read;
    EXPECT_FALSE(ParseImage(changed, read)) << "changed at " << at;
  }
}

// Lines that a correct checksum does not make right.
TEST(ImageFile, ABodyItCannotUseIsDamagedEvenWithItsChecksum) {
  const std::string good = ImageText(AwkwardImage());
  const std::string body = good.substr(0, good.size() - 16);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"an unknown key", body + "capacity 1000\r\n"},
      {"a second identification", body + "R004 KT\r\n"},
      {"a line ended by LF alone", body + "record 12\n"},
      {"a bad hex value", body + "record.hex 0A3\r\n"},
      {"a block without an index", body + "block x 12\r\n"},
      {"a block index twice", body + "block 37 12\r\n"},
      {"a line after the checksum", good},
      {"no counts", body.substr(0, body.find("R301 ")) + body.substr(body.find("customer "))},
      {"a fetch time that is none",
       "fetched 2024-13-01 10:00:00\r\n" + body.substr(body.find("program "))},
      {"nothing at all", ""},
  };
  for (const auto& [what, bytes] : cases) {
    const std::string file = bytes + "crc32 " + [&] {
      char hex[9];
      std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(Crc32(0, bytes)));
      return std::string(hex);
    }() + "\r\n";
    DeviceImage read;
    EXPECT_FALSE(ParseImage(file, read)) << what;
  }
}

// Hexadecimal is read in either case, as a person editing an image for
// kt470-sim may write it.
TEST(ImageFile, ReadsHexadecimalInEitherCase) {
  const std::string good = ImageText(AwkwardImage());
  const std::string body = good.substr(0, good.size() - 16) + "record.hex 0a3B\r\n";
  DeviceImage read;
  ASSERT_TRUE(ParseImage(body + ChecksumEntry(Crc32(0, body)) + "\r\n", read));
  EXPECT_EQ(read.Records.back(), "\n;");
}

// Finding a device's newest image reads the identification from the first
// lines alone: in hexadecimal where the image had to write it so, and
// nothing from a file that names none there.
TEST(ImageFile, NamesItsIdentificationFromItsFirstLines) {
  const test::TempFolder folder("image");
  DeviceImage plain = AwkwardImage();
  plain.Identification = "KT470 V2.10 SN 12345  ";
  const struct {
    std::string what;
    std::string bytes;
    std::string identification;
  } cases[] = {
      {"plain", ImageText(plain), "KT470 V2.10 SN 12345  "},
      {"in hexadecimal", ImageText(AwkwardImage()), "KT470 V2.10\rSN 12345"},
      {"cut after it", ImageText(plain).substr(0, 200), "KT470 V2.10 SN 12345  "},
      {"none in the first lines", std::string(9, '\n') + ImageText(plain), ""},
      {"a damaged hexadecimal one", "R004.hex 4B5\r\n", ""},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    const std::string path = folder.Path("image.kt470.txt");
    ASSERT_TRUE(test::WriteBytes(path, c.bytes));
    EXPECT_EQ(ImageIdentification(path), c.identification) << c.what;
  }
  EXPECT_EQ(ImageIdentification(folder.Path("missing.kt470.txt")), "");
}

TEST(ImageFile, ReadsWhatItSavedAndTellsMissingFromDamaged) {
  const test::TempFolder folder("image");
  const std::string path = folder.Path("image.kt470.txt");
  DeviceImage read;
  EXPECT_EQ(ReadImageFile(path, read), ImageRead::NotFound);
  ASSERT_TRUE(test::SaveImageFile(path, AwkwardImage()));
  ASSERT_EQ(ReadImageFile(path, read), ImageRead::Ok);
  ExpectSame(read, AwkwardImage());
  // Far larger than any device's memory (sparse: it costs no disk).
  std::filesystem::resize_file(path, (64u << 20) + 1);
  EXPECT_EQ(ReadImageFile(path, read), ImageRead::Damaged);
  EXPECT_NE(ReadImageFile(folder.Folder(), read), ImageRead::Ok) << "a folder";
}

// A fetch's commands and answers, in order, as the image takes them; then
// every one asked again.
struct Exchange {
  std::string command;
  std::string reply;
};

const std::vector<Exchange> kFetch = {
    {"R004", "KT470"},
    {"R002", "OK"},
    {"R212", "ZIV"},
    {"R402", "2"},
    {"R40101", "01;10;Erdgas"},
    {"R40102", "\\"},
    {"J3688128997", "OK"},
    {"R301", "000030000300998"},
    {"R30300000", "4711             3Meier"},
    {"R30300001", "\\"},  // the customers end here
    {"R302    0", "0612412241800"},
    {"R302    1", "0001\\1412501311205 37  7001"},
    {"R305   37", "0001"},
    {"R305   38", "\\"},  // refused: the record is not used
    {"R302    2", "\\"},
};

DeviceImage ImageOfFetch() {
  DeviceImage image;
  for (const Exchange& e : kFetch)
    TakeAnswer(image, e.command, Answer{AnswerEnd::Complete, e.reply});
  return image;
}

TEST(DeviceImage, TakesWhatTheFetchAskedAndRefusalsAsAbsence) {
  const DeviceImage image = ImageOfFetch();
  EXPECT_EQ(image.Identification, "KT470");
  EXPECT_EQ(image.Fuels, (std::vector<std::string>{"01;10;Erdgas", "\\"}));
  EXPECT_EQ(image.Customers, (std::vector<std::string>{"4711             3Meier"}));
  EXPECT_EQ(image.Records.size(), 2u);
  EXPECT_EQ(image.Blocks, (std::map<std::int32_t, std::string>{{37, "0001"}}));
}

TEST(DeviceImage, AnswersEveryRequestOfTheFetchAsTheDeviceDid) {
  const DeviceImage image = ImageOfFetch();
  for (const Exchange& e : kFetch) {
    const Answer answer = AnswerFromImage(image, e.command);
    EXPECT_TRUE(answer.Complete()) << e.command;
    EXPECT_EQ(answer.Text, e.reply) << e.command;
  }
}

TEST(DeviceImage, RefusesWhatItDoesNotHold) {
  const DeviceImage image = ImageOfFetch();
  for (const char* command : {"R40103", "R30300005", "R302    9", "R305   40", "R302 0", "W303x",
                              "E593673965", "R40100"}) {
    EXPECT_EQ(AnswerFromImage(image, command).Text, "\\") << command;
  }
}

TEST(DeviceImage, AnAnswerThatDidNotArriveIsNotTaken) {
  DeviceImage image;
  TakeAnswer(image, "R004", Answer{AnswerEnd::TimedOut, "KT4"});
  TakeAnswer(image, "R302    0", Answer{AnswerEnd::TimedOut, "01"});
  EXPECT_EQ(image.Identification, "");
  EXPECT_TRUE(image.Records.empty());
}

// Commands are known only in the spelling their row gives.
TEST(DeviceImage, KnowsACommandByItsExactSpelling) {
  const std::vector<std::pair<std::string, command::Asked>> cases = {
      {"R004", {&command::Identification, 0}},
      {"R40116", {&command::Fuel, 16}},
      {"R4011", {nullptr, 0}},
      {"R30300042", {&command::Customer, 42}},
      {"R303   42", {nullptr, 0}},
      {"R302   42", {&command::Record, 42}},
      {"R30200042", {nullptr, 0}},
      {"R305   -2", {&command::ContinuationBlock, -2}},
      {"R305$0001", {nullptr, 0}},
      {"R004 ", {nullptr, 0}},
      {"R302", {nullptr, 0}},
      {"E593673965", {&command::DeleteCode, 0}},
  };
  for (const auto& [text, expected] : cases) {
    const command::Asked asked = command::WhatIsAsked(text);
    EXPECT_EQ(asked.What, expected.What) << text;
    EXPECT_EQ(asked.Index, expected.Index) << text;
  }
}

// Every command the image keeps is told apart by its own request, so a row
// added to the image table without its command in the list is caught.
TEST(DeviceImage, KnowsEveryCommandItKeepsByItsRequest) {
  for (const ImageAnswer& row : kImageAnswers) {
    const command::Command& asked = *row.Asked;
    const std::string request = asked.Number == nullptr ? asked() : asked(7);
    const command::Asked known = command::WhatIsAsked(request);
    EXPECT_EQ(known.What, &asked) << request;
    EXPECT_EQ(known.Index, asked.Number == nullptr ? 0 : 7) << request;
  }
}

}  // namespace
}  // namespace q470
