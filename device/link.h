// The request layer between the jobs and the serial port: one command out,
// one reply (up to CR) back, a 10-tick time-out. After the first failure
// (no answer, a hang-up) the link sends nothing more until it is opened
// again for the next job.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "device/port_lookup.h"
#include "device/protocol.h"
#include "device/serial.h"

namespace q470 {

class Host;
class ByteTrace;

// The longest reply the link accepts. The longest real one is a measurement
// record (about 210 bytes; the program reads no further than 205); ten
// times that leaves room for any firmware, while a device that streams
// megabytes without a CR fails its request at once instead of filling the
// memory (and, as its identification, the archive's file names).
constexpr std::size_t kMaxReplyBytes = 2048;

// How OpenLink ended. The link shows nothing: the words are the job's.
enum class OpenEnd {
  Opened,
  NoPort,         // the lookup found no port of the adapter
  NotOpened,      // the port would not open
  NotConfigured,  // the port refused the line settings
};
struct LinkOpening {
  OpenEnd End = OpenEnd::Opened;
  // Why, in a sentence or two for the user (NoPort, NotOpened); may be empty.
  std::string Reason;

  bool Opened() const { return End == OpenEnd::Opened; }
};

class DeviceLink {
 public:
  DeviceLink(Host& host, PortFinder findPort);

  TSerial Serial;
  int PortNumber = 0;
  int LineSpeed = 9600;

  // Finds and opens the port.
  [[nodiscard]] LinkOpening OpenLink();
  void CloseLink();
  // Drops what the device sent unasked, waiting one tick for stragglers.
  void PurgeInput();
  // One request. After a failure the reply is what had arrived (nothing,
  // once the link has failed before), and its End says why.
  [[nodiscard]] Answer SendRequest(const std::string& command);

  // True from a failed opening or request until the next OpenLink.
  bool Failed() const { return failed_; }
  // How many bytes the device sent that no request asked for (dropped before
  // a request; the LF of a device that ends its replies with CR LF does not
  // count), since the link was opened. A reading in which this grew cannot
  // say which reply answered which request.
  std::size_t UnaskedBytes() const { return unaskedBytes_; }
  // Ticks left of the current wait.
  int TicksLeft() const { return waitTicks_; }

  // The link's part of the 100 ms timer tick.
  void Tick() {
    if (waitTicks_ > 0) --waitTicks_;
  }

  // The lookup of the last OpenLink (for hints such as a missing driver).
  const PortLookup& LastLookup() const { return lastLookup_; }
  // Every byte sent and received goes to the trace when one is set.
  void SetTrace(ByteTrace* trace) {
    trace_ = trace;
    Serial.Trace = trace;
  }
  // An event line in the trace, when one is set.
  void Note(const std::string& text);

 private:
  Host& host_;
  PortFinder findPort_;
  PortLookup lastLookup_;
  // Moves the next received byte into `b`: from the bytes read before, or,
  // when they are used up and `mayRead` allows it, from one read of all the
  // port holds now (which uses up `mayRead`: one read per wake-up).
  bool NextByte(std::uint8_t& b, bool& mayRead);
  // Drops what arrived before the request about to be sent.
  void DropUnasked();

  ByteTrace* trace_ = nullptr;
  bool failed_ = false;
  int waitTicks_ = 0;
  std::size_t unaskedBytes_ = 0;
  // Received and not yet handed out: what follows a reply's CR waits here
  // for the next request. As large as a terminal's line buffer, so that one
  // read at the end of a wait takes all of a reply cut off before its CR.
  std::array<std::uint8_t, 4096> received_{};
  std::size_t receivedAt_ = 0;
  std::size_t receivedEnd_ = 0;
};

// The next ";"-separated field of `text` from the 1-based `position`, which
// moves past the ";" (or past the end).
std::string NextField(const std::string& text, int& position);

}  // namespace q470
