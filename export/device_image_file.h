// An image of the device as a file: kt470-sim's memory-file format (one
// "KEY VALUE" line per entry, tools/kt470-sim/README.md), with the time of
// the fetch, the program's version, and a last line holding a CRC-32 of
// everything before it, so a file that was cut short or changed is known
// as damaged and never half used. Lines end in CR LF like every file of
// the program; a value that holds a CR or LF is written in hexadecimal
// under "KEY.hex".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "export/device_image.h"
#include "export/line_list.h"

namespace q470 {

// The file's bytes.
std::string ImageText(const DeviceImage& image);

// The file's pieces, for an image written as the fetch goes (each line
// without its CR LF): everything before the records (the heading, the time,
// the fixed replies, fuels and customers), then one entry per record, one
// per block in the order of their indices, and the checksum of all bytes
// before it.
std::vector<std::string> ImageHeadLines(const DeviceImage& image);
std::string RecordEntry(const std::string& record);
std::string BlockEntry(std::int32_t index, const std::string& block);
std::string ChecksumEntry(std::uint32_t crc);

// False when `bytes` are not a whole, unchanged image.
bool ParseImage(const std::string& bytes, DeviceImage& image);

enum class ImageRead { Ok, NotFound, Damaged };
ImageRead ReadImageFile(const std::string& path, DeviceImage& image);

// Saved atomically, readable by the user alone.
bool SaveImageFile(const std::string& path, const DeviceImage& image);

// CRC-32 as zip and PNG have it, carried on over pieces from 0; the last
// line is "crc32 " and that of all bytes before it, 8 lower-case digits.
std::uint32_t Crc32(std::uint32_t crc, std::string_view bytes);

// "JJJJ-MM-TT hh:mm:ss".
std::string FetchTimeText(const FetchTime& time);

}  // namespace q470
