/*
 * Writes the archive entries in the given order, one tab-separated line per readable entry to
 * `out` and one error line per unreadable entry to `err`.
 */
#include "cli/archive_list.h"

#include "app/archive_list.h"
#include "export/device_image_file.h"

namespace q470 {

bool PrintArchiveList(std::FILE* out, std::FILE* err, const std::vector<ArchiveEntry>& entries) {
  bool allReadable = true;
  for (const ArchiveEntry& entry : entries) {
    // An unreadable entry gets no line in the list, but the loop goes on, so one damaged image
    // never hides the entries after it.
    if (!entry.Readable) {
      std::fprintf(err, "Fehler: Lesefehler %s\n", entry.Path.c_str());
      allReadable = false;
      continue;
    }
    // Counts as unsigned long: not every C library of Windows knows "%zu".
    std::fprintf(out, "%s\t%s\t%lu\t%lu\t%s\n", FetchTimeText(entry.Fetched).c_str(),
                 ShownDeviceText(entry.Identification).c_str(),
                 static_cast<unsigned long>(entry.Records),
                 static_cast<unsigned long>(entry.Customers), entry.Path.c_str());
  }
  // Both streams are flushed before returning, so every line is written out before the caller acts
  // on the result.
  std::fflush(out);
  std::fflush(err);
  return allReadable;
}

}  // namespace q470
