// The calls in which reading the customer file differs per platform, one
// file each (customer_file_posix.cpp, customer_file_win32.cpp);
// customer_file.cpp holds the handle and the read loop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "send/customer_file.h"

namespace q470::customer_file {

// An open file: a descriptor or a HANDLE. -1 means none on both.
using FileId = std::intptr_t;
constexpr FileId kNoFile = -1;

// Opens `path` for reading, links followed: Ok with `file` set, NotFound
// when no file of that name can exist, ReadError otherwise.
CustomerFileRead OpenForReading(const std::string& path, FileId& file);
// A regular file that nobody writes while we read it.
bool MayRead(FileId file);
// Bytes read, 0 at the end, -1 on an error.
std::ptrdiff_t ReadSome(FileId file, char* buffer, std::size_t size);
void CloseFile(FileId file);

}  // namespace q470::customer_file
