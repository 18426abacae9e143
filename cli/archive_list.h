// The CLI's list of the archive: one line per image, newest first, the
// fields apart by tabs so that scripts can cut them: date and time, the
// device identification, the number of measurement records and of
// customers, the path. The device's text as app/archive_list.h shows it.
#pragma once

#include <cstdio>
#include <vector>

#include "app/archive.h"

namespace q470 {

// Readable images go to `out`; a damaged one as "Fehler: Lesefehler PATH"
// to `err`. False when one was damaged.
bool PrintArchiveList(std::FILE* out, std::FILE* err, const std::vector<ArchiveEntry>& entries);

}  // namespace q470
