// The request layer between the jobs and the serial port: one command out,
// one reply (up to CR) back, a 10-tick time-out, and the error flag that the
// jobs test between their steps.
#pragma once

#include <cstdint>
#include <string>

#include "device/port_lookup.h"
#include "device/serial.h"

namespace q470 {

class Host;
class ByteTrace;

class DeviceLink {
 public:
  DeviceLink(Host& host, PortFinder findPort);

  TSerial Serial;
  int PortNumber = 0;
  int LineSpeed = 9600;
  bool ErrorFlag = false;
  int WaitTicks = 0;
  unsigned char LastByte = 0;
  std::string Reply;

  void OpenLink();
  void CloseLink();
  void PurgeInput();
  void SendRequest(const std::string& command);

  // The link's part of the 100 ms timer tick.
  void Tick() {
    if (WaitTicks > 0) --WaitTicks;
  }

  // The lookup of the last OpenLink (for hints such as a missing driver).
  const PortLookup& LastLookup() const { return lastLookup_; }
  // Every byte sent and received goes to the trace when one is set.
  void SetTrace(ByteTrace* trace) { trace_ = trace; }

 private:
  Host& host_;
  PortFinder findPort_;
  PortLookup lastLookup_;
  ByteTrace* trace_ = nullptr;
};

// The next ";"-separated field of `text` from the 1-based `position`, which
// moves past the ";" (or past the end).
std::string NextField(const std::string& text, int& position);

}  // namespace q470
