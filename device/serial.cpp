// The parts of TSerial that are the same on every platform: the checks
// before opening, the order of the steps, and what each step leaves behind.
#include "device/serial.h"

#include "device/serial_system.h"

namespace q470 {

OpenResult TSerial::Open() {
  if (Ready) return {OpenFailure::Busy, 0};  // by this port itself
  if (openNotReady_) Close();                // never leak a port that refused its settings

  lineLost_ = false;
  const serial_system::Opened opened = serial_system::OpenDevice(*this, DeviceName());
  Handle = opened.Handle;
  if (Handle == 0) return {opened.Why, opened.Error};
  openNotReady_ = true;
  return {};
}

bool TSerial::Configure() {
  if (!serial_system::ApplySettings(*this)) return false;
  Ready = true;
  openNotReady_ = false;
  return true;
}

bool TSerial::SetDtr(bool on) {
  return Ready && serial_system::SetModemLine(*this, serial_system::ModemLine::Dtr, on);
}

bool TSerial::SetRts(bool on) {
  return Ready && serial_system::SetModemLine(*this, serial_system::ModemLine::Rts, on);
}

void TSerial::Close() {
  // Also releases a port that refused its settings: it must not stay claimed.
  if (!Ready && !openNotReady_) return;
  if (Handle != 0) serial_system::CloseDevice(*this);
  Handle = 0;
  Ready = false;
  openNotReady_ = false;
}

bool TSerial::WriteByte(std::uint8_t b) { return Write(&b, 1); }

// 0 when nothing was read, the same as a received NUL: callers ask for a
// byte only after BytesWaiting has reported one.
std::uint8_t TSerial::ReadByte() {
  std::uint8_t b = 0;
  Read(&b, 1);
  return b;
}

}  // namespace q470
