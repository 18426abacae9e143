// Before a send has the device delete its measurements, every measurement
// record in the device must be in an archived image: an office that sends
// tomorrow's customers before it fetched today's measurements loses nothing.
#pragma once

#include <string>

namespace q470 {

class FirstFailure;
class Host;
class ImageArchive;
class JobLink;

// On an open, unlocked link whose identification was `identification`. Right
// after a fetch the device's newest image still holds every record it
// counts (the counts, the first and the last record agree): then three
// requests suffice. A device that counts no record and refuses the first
// holds nothing to keep. Otherwise the whole device is read into a new
// image first, up to its first refused record. False when the measurements
// could not all be kept (a record refused within the count, a count that is
// no number, a line nobody asked for): the box of that failure has been
// shown, and the send must stop before it deletes anything.
bool BackUpMeasurements(JobLink& link, Host& host, FirstFailure& failure, ImageArchive& archive,
                        const std::string& identification);

}  // namespace q470
