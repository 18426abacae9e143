#include "export/device_image_file.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string_view>

#include "base/file_path.h"
#include "base/open_file.h"
#include "export/image_answers.h"
#include "export/transfer_file.h"

namespace q470 {

namespace {

constexpr char kHeading[] =
    "# Quillon 470: what the KT470 answered in one fetch (kt470-sim --memory plays it)";
constexpr char kCrcKey[] = "crc32 ";
constexpr char kFetchedKey[] = "fetched";
constexpr char kProgramKey[] = "program";
constexpr char kHexSuffix[] = ".hex";

}  // namespace

std::uint32_t Crc32(std::uint32_t crc, std::string_view bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  crc ^= 0xFFFFFFFFu;
  for (const char b : bytes) crc = table[(crc ^ static_cast<std::uint8_t>(b)) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

namespace {

std::string Hex8(std::uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(value));
  return text;
}

std::string ToHex(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (const char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    hex += kDigits[b >> 4];
    hex += kDigits[b & 0x0F];
  }
  return hex;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool FromHex(const std::string& hex, std::string& bytes) {
  if (hex.size() % 2 != 0) return false;
  bytes.clear();
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexDigit(hex[i]);
    const int low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes += static_cast<char>(high * 16 + low);
  }
  return true;
}

bool NeedsHex(const std::string& value) { return value.find_first_of("\r\n") != std::string::npos; }

// "KEY VALUE", or "KEY.hex HEX" where the value would break the line.
// `prefix` ("7 " for a block) stays readable in both.
std::string Entry(const std::string& key, const std::string& prefix, const std::string& value) {
  if (NeedsHex(value)) return key + kHexSuffix + " " + prefix + ToHex(value);
  return key + " " + prefix + value;
}

// A numbered reply "kk;TEXT" (a fuel's "kk;CODE;NAME") is written as
// kt470-sim's "fuel TEXT"; any other reply whole under its command ("R401").
std::string NumberedEntry(const ImageAnswer& row, int number, const std::string& reply) {
  const std::string numbered = ZeroPadded(number, 2) + ";";
  if (reply.compare(0, numbered.size(), numbered) == 0)
    return Entry(KeyOf(row), "", reply.substr(numbered.size()));
  return Entry(row.Asked->Name, "", reply);
}

const char* KeyOf(const command::Command& asked) { return KeyOf(*ImageAnswerFor(&asked)); }

bool TwoDigits(const std::string& text, std::size_t at, int& value) {
  for (std::size_t i = at; i < at + 2; ++i)
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
  value = (text[at] - '0') * 10 + (text[at + 1] - '0');
  return true;
}

bool ParseFetchTime(const std::string& text, FetchTime& time) {
  // "JJJJ-MM-TT hh:mm:ss"
  int century = 0;
  int year = 0;
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':') {
    return false;
  }
  if (!TwoDigits(text, 0, century) || !TwoDigits(text, 2, year) ||
      !TwoDigits(text, 5, time.Day.Month) || !TwoDigits(text, 8, time.Day.Day) ||
      !TwoDigits(text, 11, time.Hour) || !TwoDigits(text, 14, time.Minute) ||
      !TwoDigits(text, 17, time.Second)) {
    return false;
  }
  time.Day.Year = century * 100 + year;
  return time.Day.Month >= 1 && time.Day.Month <= 12 && time.Day.Day >= 1 && time.Day.Day <= 31 &&
         time.Hour <= 23 && time.Minute <= 59 && time.Second <= 60;
}

// Reads the lines of an image body into `image`; every entry once where
// only one belongs, and every one of those present.
class BodyParser {
 public:
  explicit BodyParser(DeviceImage& image) : image_(image) {}

  bool Line(const std::string& line) {
    if (line.empty() || line[0] == '#') return true;
    const std::size_t blank = line.find(' ');
    if (blank == std::string::npos) return false;
    std::string key = line.substr(0, blank);
    std::string value = line.substr(blank + 1);
    const bool hex = key.size() > 4 && key.compare(key.size() - 4, 4, kHexSuffix) == 0;
    if (hex) key.resize(key.size() - 4);

    // An index stays readable before a value in hexadecimal.
    for (const ImageAnswer& row : kImageAnswers)
      if (row.ByIndex != nullptr && key == KeyOf(row)) return Indexed(row, value, hex);
    if (hex && !FromHex(std::string(value), value)) return false;
    if (key == kFetchedKey) return Once(key) && !hex && ParseFetchTime(value, image_.Fetched);
    if (key == kProgramKey) return Set(key, image_.Program, value);
    for (const ImageAnswer& row : kImageAnswers) {
      if (row.Asked->Answers == command::Answered::Acknowledged) continue;
      if (key == KeyOf(row)) return Take(row, key, value);
      // A numbered reply written whole, under its command.
      if (row.Asked->Answers == command::Answered::Numbered && key == row.Asked->Name)
        return Push(image_.*row.Replies, value);
    }
    return false;
  }

  // Every entry that the file holds once is there.
  bool Complete() const {
    if (seen_.count(kFetchedKey) == 0 || seen_.count(kProgramKey) == 0) return false;
    for (const ImageAnswer& row : kImageAnswers)
      if (row.Asked->Answers == command::Answered::Once && seen_.count(KeyOf(row)) == 0)
        return false;
    return true;
  }

 private:
  bool Take(const ImageAnswer& row, const std::string& key, const std::string& value) {
    switch (row.Asked->Answers) {
      case command::Answered::Once: return Set(key, image_.*row.Reply, value);
      case command::Answered::Numbered: {
        std::vector<std::string>& list = image_.*row.Replies;
        return Push(list, ZeroPadded(static_cast<int>(list.size()) + 1, 2) + ";" + value);
      }
      case command::Answered::UntilRefusal: return Push(image_.*row.Replies, value);
      case command::Answered::ByIndex:
      case command::Answered::Acknowledged: break;
    }
    return false;
  }
  bool Once(const std::string& key) { return seen_.emplace(key, true).second; }
  bool Set(const std::string& key, std::string& field, const std::string& value) {
    if (!Once(key)) return false;
    field = value;
    return true;
  }
  static bool Push(std::vector<std::string>& list, const std::string& value) {
    list.push_back(value);
    return true;
  }
  // "INDEX TEXT"; the index is a whole number, a minus sign allowed.
  bool Indexed(const ImageAnswer& row, const std::string& value, bool hex) {
    const std::size_t gap = value.find(' ');
    const std::string index = value.substr(0, gap);
    std::string text = gap == std::string::npos ? std::string() : value.substr(gap + 1);
    if (index.empty() || index.size() > 6 || RightAligned(TextToInt(index), 0) != index) {
      return false;
    }
    if (hex && !FromHex(std::string(text), text)) return false;
    return (image_.*row.ByIndex).emplace(TextToInt(index), text).second;
  }

  DeviceImage& image_;
  std::map<std::string, bool> seen_;
};

}  // namespace

std::string FetchTimeText(const FetchTime& time) {
  char text[40];
  std::snprintf(text, sizeof text, " %02d:%02d:%02d", time.Hour, time.Minute, time.Second);
  return DateToText(time.Day) + text;
}

namespace {

// The entries in kt470-sim's order: fixed replies, fuels, customers, records,
// blocks; the checksum last.
LineList ImageLines(const DeviceImage& image) {
  LineList lines;
  for (const std::string& line : ImageHeadLines(image)) lines.push_back(line);
  for (const std::string& record : image.Records) lines.push_back(RecordEntry(record));
  for (const auto& [index, block] : image.Blocks) lines.push_back(BlockEntry(index, block));

  std::uint32_t crc = 0;
  for (const std::string& chunk : lines.Chunks()) crc = Crc32(crc, chunk);
  lines.push_back(ChecksumEntry(crc));
  return lines;
}

}  // namespace

std::vector<std::string> ImageHeadLines(const DeviceImage& image) {
  std::vector<std::string> lines{kHeading,
                                 std::string(kFetchedKey) + " " + FetchTimeText(image.Fetched),
                                 Entry(kProgramKey, "", image.Program)};
  for (const ImageAnswer& row : kImageAnswers) {
    if (row.Part != ImagePart::Head) break;
    switch (row.Asked->Answers) {
      case command::Answered::Once: lines.push_back(Entry(KeyOf(row), "", image.*row.Reply)); break;
      case command::Answered::Numbered: {
        const std::vector<std::string>& list = image.*row.Replies;
        for (std::size_t i = 0; i < list.size(); ++i)
          lines.push_back(NumberedEntry(row, static_cast<int>(i) + 1, list[i]));
        break;
      }
      case command::Answered::UntilRefusal:
        for (const std::string& reply : image.*row.Replies)
          lines.push_back(Entry(KeyOf(row), "", reply));
        break;
      case command::Answered::ByIndex:
      case command::Answered::Acknowledged: break;
    }
  }
  return lines;
}

std::string RecordEntry(const std::string& record) {
  return Entry(KeyOf(command::Record), "", record);
}

std::string BlockEntry(std::int32_t index, const std::string& block) {
  return Entry(KeyOf(command::ContinuationBlock), RightAligned(index, 0) + " ", block);
}

std::string ChecksumEntry(std::uint32_t crc) { return kCrcKey + Hex8(crc); }

std::string ImageText(const DeviceImage& image) {
  const LineList lines = ImageLines(image);
  std::string text;
  for (const std::string& chunk : lines.Chunks()) text += chunk;
  return text;
}

bool ParseImage(const std::string& bytes, DeviceImage& image) {
  // The last line is the checksum of everything before it.
  const std::size_t crcLength = sizeof kCrcKey - 1 + 8 + 2;
  if (bytes.size() < crcLength) return false;
  const std::size_t bodyLength = bytes.size() - crcLength;
  const std::string body = bytes.substr(0, bodyLength);
  if (bytes.compare(bodyLength, crcLength, kCrcKey + Hex8(Crc32(0, body)) + "\r\n") != 0) {
    return false;
  }

  image = DeviceImage{};
  BodyParser parser(image);
  std::size_t start = 0;
  while (start < body.size()) {
    const std::size_t end = body.find("\r\n", start);
    if (end == std::string::npos) return false;
    const std::string line = body.substr(start, end - start);
    if (line.find_first_of("\r\n") != std::string::npos || !parser.Line(line)) return false;
    start = end + 2;
  }
  return parser.Complete();
}

// A FIFO or a device named as an image would never end (or never start):
// only a regular file is read, and opening it does not wait.
ImageRead ReadImageFile(const std::string& path, DeviceImage& image) {
  std::FILE* opened = nullptr;
  const ReadOpened result = OpenRegularFileForReading(path, opened);
  if (result == ReadOpened::NotRegular) return ImageRead::Damaged;
  if (result != ReadOpened::Ok) return ImageRead::NotFound;
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(opened, std::fclose);
  // A device's memory fills a few megabytes: a far larger file is no image,
  // and is not read into memory whole.
  constexpr std::size_t kMaxImageBytes = 64u << 20;
  std::string bytes;
  char buffer[1 << 16];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, in.get())) > 0) {
    bytes.append(buffer, n);
    if (bytes.size() > kMaxImageBytes) return ImageRead::Damaged;
  }
  if (std::ferror(in.get()) != 0) return ImageRead::Damaged;
  return ParseImage(bytes, image) ? ImageRead::Ok : ImageRead::Damaged;
}

bool SaveImageFile(const std::string& path, const DeviceImage& image) {
  return SaveLineList(path, ImageLines(image), FileAccess::OwnerOnly);
}

}  // namespace q470
