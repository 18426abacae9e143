// An image of the device as a file: kt470-sim's memory-file format (one
// "KEY VALUE" line per entry, tools/kt470-sim/README.md), with the time of
// the fetch, the program's version, and a last line holding a CRC-32 of
// everything before it, so a file that was cut short or changed is known
// as damaged and never half used. Lines end in CR LF like every file of
// the program; a value that holds a CR or LF is written in hexadecimal
// under "KEY.hex". The entries follow kImageAnswers (image_answers.h).
// These are the words the writer (image_writer.h) and the reader
// (device_image_file.h) share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "export/device_image.h"

namespace q470 {

inline constexpr char kImageHeading[] =
    "# Quillon 470: what the KT470 answered in one fetch (kt470-sim --memory plays it)";
inline constexpr char kFetchedKey[] = "fetched";
inline constexpr char kProgramKey[] = "program";
inline constexpr char kHexSuffix[] = ".hex";
inline constexpr char kCrcKey[] = "crc32 ";

// CRC-32 as zip and PNG have it, carried on over pieces from 0.
std::uint32_t Crc32(std::uint32_t crc, std::string_view bytes);
// The last line, without its CR LF: "crc32 " and the CRC-32 of all bytes
// before it, 8 lower-case digits.
std::string ChecksumEntry(std::uint32_t crc);

// "JJJJ-MM-TT hh:mm:ss".
std::string FetchTimeText(const FetchTime& time);

}  // namespace q470
