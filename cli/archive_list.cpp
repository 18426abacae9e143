#include "cli/archive_list.h"

#include <cstdint>

#include "export/device_image_file.h"

namespace q470 {

namespace {

// Code page 1252 at 0x80..0x9F; 0 where it has no character.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void AppendUtf8(std::string& text, char16_t c) {
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xC0 | (c >> 6));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    text += static_cast<char>(0xE0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string TerminalText(const std::string& deviceText) {
  std::string text;
  for (const char byte : deviceText) {
    const auto b = static_cast<std::uint8_t>(byte);
    char16_t c = b;
    if (b < 0x20 || b == 0x7F) c = u'?';
    if (b >= 0x80 && b < 0xA0) c = kHighControls[b - 0x80] != 0 ? kHighControls[b - 0x80] : u'?';
    AppendUtf8(text, c);
  }
  return text;
}

bool PrintArchiveList(std::FILE* out, std::FILE* err, const std::vector<ArchiveEntry>& entries) {
  bool allReadable = true;
  for (const ArchiveEntry& entry : entries) {
    if (!entry.Readable) {
      std::fprintf(err, "Fehler: Lesefehler %s\n", entry.Path.c_str());
      allReadable = false;
      continue;
    }
    // Counts as unsigned long: not every C library of Windows knows "%zu".
    std::fprintf(out, "%s\t%s\t%lu\t%lu\t%s\n", FetchTimeText(entry.Fetched).c_str(),
                 TerminalText(entry.Identification).c_str(),
                 static_cast<unsigned long>(entry.Records),
                 static_cast<unsigned long>(entry.Customers), entry.Path.c_str());
  }
  std::fflush(out);
  std::fflush(err);
  return allReadable;
}

}  // namespace q470
