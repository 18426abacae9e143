// The parts of TSerial that are the same on every platform.
#include "device/serial.h"

namespace q470 {

void TSerial::WriteByte(std::uint8_t b) { Write(&b, 1); }

// 0 when nothing was read, the same as a received NUL: callers ask for a
// byte only after BytesWaiting has reported one.
std::uint8_t TSerial::ReadByte() {
  std::uint8_t b = 0;
  Read(&b, 1);
  return b;
}

}  // namespace q470
