/*
 * Turns a DeviceImage, or a recording's answers, into the lines of the image file. Each line goes
 * to the sink with its CR LF while being folded into a running CRC-32. Head walks the head rows of
 * kImageAnswers and stops at the first body row, relying on the table's head-before-body order.
 * ImageText then adds the body rows and calls End.
 */
#include "export/image_writer.h"

#include <cstdint>

#include "base/scan.h"
#include "export/image_format.h"

namespace q470 {

namespace {

std::string ToHex(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (const char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    // High nibble first, upper-case: a CR byte (13) becomes "0D".
    hex += kDigits[b >> 4];
    hex += kDigits[b & 0x0F];
  }
  return hex;
}

bool NeedsHex(const std::string& value) { return value.find_first_of("\r\n") != std::string::npos; }

// "KEY VALUE", or "KEY.hex HEX" where the value would break the line.
// `prefix` ("7 " for a block) stays readable in both.
std::string KeyValue(const std::string& key, const std::string& prefix, const std::string& value) {
  // Only the value turns hexadecimal; the prefix stays plain, so block 7 with a value holding LF
  // gives "block.hex 7 " followed by the hex digits.
  if (NeedsHex(value)) return key + kHexSuffix + " " + prefix + ToHex(value);
  return key + " " + prefix + value;
}

// A numbered reply "kk;TEXT" (a fuel's "kk;CODE;NAME") is written as
// kt470-sim's "fuel TEXT"; any other reply whole under its command ("R401").
std::string NumberedEntry(const ImageAnswer& row, int number, const std::string& reply) {
  // The expected prefix is the reply's position padded to two digits plus ";". A reply with it,
  // such as "03;ABC" at position 3, goes under the row's key as "ABC"; any other reply goes whole
  // under the command's name.
  const std::string numbered = ZeroPadded(number, 2) + ";";
  if (reply.compare(0, numbered.size(), numbered) == 0)
    return KeyValue(KeyOf(row), "", reply.substr(numbered.size()));
  return KeyValue(row.Asked->Name, "", reply);
}

}  // namespace

void ImageWriter::Line(const std::string& line) {
  const std::string bytes = line + "\r\n";
  // The CRC covers each line with its CR LF. A failed sink only clears ok_; later lines are still
  // offered.
  crc_ = Crc32(crc_, bytes);
  if (!sink_(bytes)) ok_ = false;
}

void ImageWriter::Head(const DeviceImage& image) {
  Line(kImageHeading);
  Line(std::string(kFetchedKey) + " " + FetchTimeText(image.Fetched));
  Line(KeyValue(kProgramKey, "", image.Program));
  for (const ImageAnswer& row : kImageAnswers) {
    if (row.Part != ImagePart::Head) break;
    switch (row.Asked->Answers) {
      case command::Answered::Once: Line(KeyValue(KeyOf(row), "", image.*row.Reply)); break;
      case command::Answered::Numbered: {
        const std::vector<std::string>& list = image.*row.Replies;
        for (std::size_t i = 0; i < list.size(); ++i)
          Line(NumberedEntry(row, static_cast<int>(i) + 1, list[i]));
        break;
      }
      case command::Answered::UntilRefusal:
        // A head list kept up to a refusal is written line by line, just as a body list is.
        for (const std::string& reply : image.*row.Replies) Entry(row, reply);
        break;
      case command::Answered::ByIndex:
      // Acknowledgements keep nothing to write, and RowFitsItsCommand allows no by-index row in
      // the head.
      case command::Answered::Acknowledged: break;
    }
  }
}

void ImageWriter::Entry(const ImageAnswer& row, const std::string& reply) {
  Line(KeyValue(KeyOf(row), "", reply));
}

void ImageWriter::Entry(const ImageAnswer& row, std::int32_t index, const std::string& reply) {
  // The index is written as text before the value, followed by a space, and stays outside any hex
  // encoding.
  Line(KeyValue(KeyOf(row), RightAligned(index, 0) + " ", reply));
}

void ImageWriter::End() {
  const std::string bytes = ChecksumEntry(crc_) + "\r\n";
  // Sent without Line so the checksum does not fold itself into the CRC.
  if (!sink_(bytes)) ok_ = false;
}

std::string ImageText(const DeviceImage& image) {
  std::string text;
  ImageWriter writer([&text](std::string_view bytes) {
    text += bytes;
    return true;
  });
  writer.Head(image);
  for (const ImageAnswer& row : kImageAnswers) {
    if (row.Part != ImagePart::Body) continue;
    if (row.Replies != nullptr)
      for (const std::string& reply : image.*row.Replies) writer.Entry(row, reply);
    if (row.ByIndex != nullptr)
      for (const auto& [index, reply] : image.*row.ByIndex) writer.Entry(row, index, reply);
  }
  writer.End();
  return text;
}

}  // namespace q470
