// The part of a fetch after the device has named itself: the fuels, the
// unlock and the counts, the customers, the ZIV header and every
// measurement record through the record writer. It asks through a
// Requester, so the same steps read the device or an image of it.
#pragma once

#include <functional>
#include <string>

#include "base/outcome.h"
#include "export/device_image.h"
#include "export/fetch_state.h"
#include "export/file_type.h"
#include "export/record_writer.h"

namespace q470 {

class Host;

// Why the reading part of a fetch ended.
enum class ReadEnd { Complete, LinkFailed, ZividNotWritten, CountsRefused };

// The local time, asked once, when the ZIV header is made.
using FetchClock = std::function<FetchTime()>;

// How far the measurement records are read.
enum class RecordReading {
  UpToCount,     // the fetch: as many as the device counts, or to the first refusal
  UntilRefusal,  // a backup: on past the count to the first refusal, so that a
                 // device that counts too few loses nothing
};

// Asked once before the records are read, with the device's count: how
// many of the first records are known already. Their reading (from where
// they are known) shows no progress of its own; the count goes on from
// there.
using RecordsKnown = std::function<std::int32_t(std::int32_t count)>;

// Reads into `state`, whose list is empty, the lines of a file of `type`.
ReadEnd ReadStoredData(const Requester& request, Host& host, FetchState& state, FileType type,
                       const FetchClock& now, RecordReading reading = RecordReading::UpToCount,
                       const RecordsKnown& known = nullptr);

// The box of a device that refuses to be read (its counts, or a record
// that a backup needs).
extern const char kReadingRefused[];

// The closing words of a reading that ended as `end` ("KT470 verweigert ..."
// for refused counts); true when the file may be saved.
bool ReportReadEnd(FirstFailure& failure, ReadEnd end);

// Saves the fetched lines as `fileName` (nothing under a blank name);
// "Schreibfehler" when that fails.
void SaveFetchedLines(FirstFailure& failure, const FetchState& state, const std::string& fileName);

}  // namespace q470
