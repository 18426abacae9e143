// The CLI's list of the archive: one line per image, newest first, the
// fields apart by tabs so that scripts can cut them: date and time, the
// device identification, the number of measurement records and of
// customers, the path.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "app/archive.h"

namespace q470 {

// A device text (code page 1252) for the terminal: UTF-8, with control
// characters, tabs among them, shown as "?" so that no byte of the device
// can steer the terminal or split a line.
std::string TerminalText(const std::string& deviceText);

// Readable images go to `out`; a damaged one as "Fehler: Lesefehler PATH"
// to `err`. False when one was damaged.
bool PrintArchiveList(std::FILE* out, std::FILE* err, const std::vector<ArchiveEntry>& entries);

}  // namespace q470
