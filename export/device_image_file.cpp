#include "export/device_image_file.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>

#include "base/file_path.h"
#include "base/open_file.h"
#include "base/scan.h"
#include "export/image_answers.h"
#include "export/image_format.h"

namespace q470 {

namespace {

bool FromHex(const std::string& hex, std::string& bytes) {
  if (hex.size() % 2 != 0) return false;
  bytes.clear();
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexDigitValue(hex[i]);
    const int low = HexDigitValue(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes += static_cast<char>(high * 16 + low);
  }
  return true;
}

// One "KEY VALUE" line, "KEY.hex VALUE" telling that the value (past an
// index, for an answer by index) is written in hexadecimal.
struct EntryLine {
  std::string Key;
  std::string Value;
  bool Hex = false;
};
bool SplitEntry(const std::string& line, EntryLine& entry) {
  const std::size_t blank = line.find(' ');
  if (blank == std::string::npos) return false;
  entry.Key = line.substr(0, blank);
  entry.Value = line.substr(blank + 1);
  const std::size_t suffix = sizeof kHexSuffix - 1;
  entry.Hex = entry.Key.size() > suffix &&
              entry.Key.compare(entry.Key.size() - suffix, suffix, kHexSuffix) == 0;
  if (entry.Hex) entry.Key.resize(entry.Key.size() - suffix);
  return true;
}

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
    EntryLine entry;
    if (!SplitEntry(line, entry)) return false;
    const std::string& key = entry.Key;
    // An index stays readable before a value in hexadecimal.
    for (const ImageAnswer& row : kImageAnswers)
      if (row.ByIndex != nullptr && key == KeyOf(row)) return Indexed(row, entry.Value, entry.Hex);
    std::string value = entry.Value;
    if (entry.Hex && !FromHex(entry.Value, value)) return false;
    if (key == kFetchedKey) return Once(key) && !entry.Hex && ParseFetchTime(value, image_.Fetched);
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

bool ParseImage(const std::string& bytes, DeviceImage& image) {
  // The last line is the checksum of everything before it.
  const std::size_t crcLength = ChecksumEntry(0).size() + 2;
  if (bytes.size() < crcLength) return false;
  const std::size_t bodyLength = bytes.size() - crcLength;
  const std::string body = bytes.substr(0, bodyLength);
  if (bytes.compare(bodyLength, crcLength, ChecksumEntry(Crc32(0, body)) + "\r\n") != 0) {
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

std::string ImageIdentification(const std::string& path) {
  std::ifstream in(FsPath(path), std::ios::binary);
  const std::string key = KeyOf(*ImageAnswerFor(&command::Identification));
  std::string line;
  // It is the fourth line of every image; a few more lines cost nothing.
  for (int i = 0; i < 8 && std::getline(in, line); ++i) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    EntryLine entry;
    if (!SplitEntry(line, entry) || entry.Key != key) continue;
    std::string identification = entry.Value;
    if (entry.Hex && !FromHex(entry.Value, identification)) return std::string();
    return identification;
  }
  return std::string();
}

}  // namespace q470
