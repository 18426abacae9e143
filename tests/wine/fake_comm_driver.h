// A communications driver played by the test, as the Win32 documentation
// describes one, for TSerial's waits: WaitCommEvent pending (ERROR_IO_PENDING)
// until an event of its mask happens (EV_RXFLAG when the DCB's event
// character arrives, EV_RXCHAR at any byte), events that happen while no
// wait is pending kept for the next one, a read pending until its bytes
// have come (all time-outs 0) or at once (MAXDWORD, 0, 0),
// GetOverlappedResult with ERROR_IO_INCOMPLETE, CancelIoEx ending a pending
// operation with ERROR_OPERATION_ABORTED (ERROR_NOT_FOUND when none is),
// ClearCommError counting the queue, and an adapter pulled out: every
// pending operation ends with the adapter's error and every later call
// fails with it. Each operation that ends sets its OVERLAPPED's event, which
// is a real event; one that starts unsets it.
//
// The ways real drivers differ are switches: a driver that refuses the
// event character (SetCommMask with EV_RXFLAG fails), one that aborts every
// WaitCommEvent at once (Wine's on a pseudo-terminal), one that refuses it
// as aborted, and one whose read never waits.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>

#include "device/comm_driver_win32.h"

namespace q470::test {

class FakeCommDriver : public CommDriver {
 public:
  enum class Waits {
    AsDocumented,      // pending until an event of the mask
    AbortedAtOnce,     // pending, and ended at once: aborted, no event
    RefusedAsAborted,  // fails at once with ERROR_OPERATION_ABORTED
  };
  Waits waits = Waits::AsDocumented;
  bool refusesEventCharacter = false;  // SetCommMask with EV_RXFLAG: ERROR_INVALID_PARAMETER
  bool readsNeverWait = false;         // a read ends at once with what is there

  // What the port wrote, and the device's answer to each write.
  std::string written;
  std::function<void(const std::string&)> onWrite;

  // Counts, for the tests' checks.
  int waitsStarted = 0;
  int readsStarted = 0;  // one-byte reads and the others
  int cancels = 0;
  int pendingAtClose = 0;  // operations still pending when the port was closed
  bool isOpen = false;
  DWORD mask = 0;
  BYTE eventCharacter = 0;
  COMMTIMEOUTS timeouts{};

  static HANDLE PortHandle() {
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(0x4710));
  }

  // Bytes that come over the line, one after the other.
  void Arrive(const std::string& bytes) {
    for (const char c : bytes) {
      const auto b = static_cast<std::uint8_t>(c);
      Operation* read = PendingOf(Kind::Read);
      if (read != nullptr) {
        read->buffer[read->moved++] = b;
        if (read->moved == read->count) End(*read, 0);
      } else {
        queue_.push_back(b);
      }
      happened_ |= EV_RXCHAR;
      if (b == eventCharacter) happened_ |= EV_RXFLAG;
      EndWaitOnEvents();
    }
  }

  // The adapter pulled out: what is pending ends with `error`, and so does
  // every later call.
  void Unplug(DWORD error) {
    unplugged_ = error;
    for (auto& [overlapped, operation] : operations_) {
      if (!operation.done) End(operation, error);
    }
  }

  HANDLE Open(const char*, DWORD flags) override {
    EXPECT_EQ(flags & FILE_FLAG_OVERLAPPED, static_cast<DWORD>(FILE_FLAG_OVERLAPPED));
    if (unplugged_ != 0 || isOpen) {
      SetLastError(isOpen ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND);
      return INVALID_HANDLE_VALUE;
    }
    isOpen = true;
    happened_ = 0;
    mask = 0;
    return PortHandle();
  }
  BOOL Close(HANDLE port) override {
    if (!Ours(port)) return FALSE;
    // Closing cancels what is still pending.
    for (auto& [overlapped, operation] : operations_) {
      if (!operation.done) {
        ++pendingAtClose;
        End(operation, ERROR_OPERATION_ABORTED);
      }
    }
    operations_.clear();
    queue_.clear();  // a new connection starts empty
    isOpen = false;
    return TRUE;
  }
  BOOL SetupComm(HANDLE port, DWORD, DWORD) override { return Usable(port); }
  BOOL SetCommState(HANDLE port, DCB* dcb) override {
    if (!Usable(port)) return FALSE;
    eventCharacter = static_cast<BYTE>(dcb->EvtChar);
    return TRUE;
  }
  BOOL SetCommMask(HANDLE port, DWORD events) override {
    if (!Usable(port)) return FALSE;
    if (refusesEventCharacter && (events & EV_RXFLAG) != 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    mask = events;
    // A wait pending while the mask changes ends at once, without an event.
    Operation* wait = PendingOf(Kind::Events);
    if (wait != nullptr) End(*wait, 0);
    return TRUE;
  }
  BOOL SetCommTimeouts(HANDLE port, COMMTIMEOUTS* wanted) override {
    if (!Usable(port)) return FALSE;
    timeouts = *wanted;
    return TRUE;
  }
  BOOL WaitCommEvent(HANDLE port, DWORD* events, OVERLAPPED* overlapped) override {
    if (!Usable(port)) return FALSE;
    if (PendingOf(Kind::Events) != nullptr) {
      SetLastError(ERROR_INVALID_PARAMETER);  // one wait at a time
      return FALSE;
    }
    ++waitsStarted;
    if (waits == Waits::RefusedAsAborted) {
      SetLastError(ERROR_OPERATION_ABORTED);
      return FALSE;
    }
    Operation& wait = Start(overlapped, Kind::Events);
    wait.events = events;
    *events = 0;
    if (waits == Waits::AbortedAtOnce) {
      End(wait, ERROR_OPERATION_ABORTED);
      SetLastError(ERROR_IO_PENDING);
      return FALSE;
    }
    if (EndWaitOnEvents()) return TRUE;
    SetLastError(ERROR_IO_PENDING);
    return FALSE;
  }
  BOOL ReadFile(HANDLE port, void* buffer, DWORD count, OVERLAPPED* overlapped) override {
    if (!Usable(port)) return FALSE;
    ++readsStarted;
    Operation& read = Start(overlapped, Kind::Read);
    read.buffer = static_cast<std::uint8_t*>(buffer);
    read.count = count;
    while (read.moved < count && !queue_.empty()) {
      read.buffer[read.moved++] = queue_.front();
      queue_.pop_front();
    }
    if (read.moved == count || readsNeverWait || ReturnsAtOnce()) {
      End(read, 0);
      return TRUE;
    }
    SetLastError(ERROR_IO_PENDING);
    return FALSE;
  }
  BOOL WriteFile(HANDLE port, const void* buffer, DWORD count, OVERLAPPED* overlapped) override {
    if (!Usable(port)) return FALSE;
    const std::string bytes(static_cast<const char*>(buffer), count);
    written += bytes;
    // Pending, as a write to a real port usually is, and done at once.
    Operation& write = Start(overlapped, Kind::Write);
    write.moved = count;
    End(write, 0);
    if (onWrite) onWrite(bytes);
    SetLastError(ERROR_IO_PENDING);
    return FALSE;
  }
  BOOL GetOverlappedResult(HANDLE port, OVERLAPPED* overlapped, DWORD* moved, BOOL wait) override {
    const auto found = operations_.find(overlapped);
    if (!Ours(port) || found == operations_.end()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    const Operation& operation = found->second;
    if (!operation.done) {
      // Nothing would ever end it: the test plays the device on this thread.
      EXPECT_FALSE(wait) << "a wait for an operation that only the test could end";
      SetLastError(ERROR_IO_INCOMPLETE);
      return FALSE;
    }
    *moved = operation.moved;
    if (operation.status == 0) return TRUE;
    SetLastError(operation.status);
    return FALSE;
  }
  BOOL CancelIoEx(HANDLE port, OVERLAPPED* overlapped) override {
    ++cancels;
    const auto found = operations_.find(overlapped);
    if (!Ours(port) || found == operations_.end() || found->second.done) {
      SetLastError(ERROR_NOT_FOUND);
      return FALSE;
    }
    End(found->second, ERROR_OPERATION_ABORTED);
    return TRUE;
  }
  BOOL ClearCommError(HANDLE port, DWORD* errors, COMSTAT* status) override {
    if (!Usable(port)) return FALSE;
    *errors = 0;
    *status = COMSTAT{};
    status->cbInQue = static_cast<DWORD>(queue_.size());
    return TRUE;
  }

 private:
  enum class Kind { Events, Read, Write };
  struct Operation {
    Kind kind = Kind::Read;
    HANDLE event = nullptr;
    bool done = false;
    DWORD status = 0;
    DWORD moved = 0;
    DWORD* events = nullptr;
    std::uint8_t* buffer = nullptr;
    DWORD count = 0;
  };

  bool Ours(HANDLE port) const { return isOpen && port == PortHandle(); }
  bool Usable(HANDLE port) {
    if (!Ours(port)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return false;
    }
    if (unplugged_ != 0) {
      SetLastError(unplugged_);
      return false;
    }
    return true;
  }
  bool ReturnsAtOnce() const {
    return timeouts.ReadIntervalTimeout == MAXDWORD && timeouts.ReadTotalTimeoutMultiplier == 0 &&
           timeouts.ReadTotalTimeoutConstant == 0;
  }

  Operation& Start(OVERLAPPED* overlapped, Kind kind) {
    EXPECT_NE(overlapped->hEvent, nullptr) << "an overlapped operation without its event";
    const auto found = operations_.find(overlapped);
    EXPECT_TRUE(found == operations_.end() || found->second.done)
        << "an OVERLAPPED used again while its operation is pending";
    Operation& operation = operations_[overlapped];
    operation = Operation{};
    operation.kind = kind;
    operation.event = overlapped->hEvent;
    ResetEvent(operation.event);
    return operation;
  }
  void End(Operation& operation, DWORD status) {
    operation.done = true;
    operation.status = status;
    SetEvent(operation.event);
  }
  Operation* PendingOf(Kind kind) {
    for (auto& [overlapped, operation] : operations_) {
      if (operation.kind == kind && !operation.done) return &operation;
    }
    return nullptr;
  }
  // Ends the pending wait when an event of its mask has happened.
  bool EndWaitOnEvents() {
    Operation* wait = PendingOf(Kind::Events);
    const DWORD wanted = happened_ & mask;
    if (wait == nullptr || wanted == 0) return false;
    *wait->events = wanted;
    happened_ = 0;
    End(*wait, 0);
    return true;
  }

  std::map<OVERLAPPED*, Operation> operations_;
  std::deque<std::uint8_t> queue_;
  DWORD happened_ = 0;  // events since the last wait ended
  DWORD unplugged_ = 0;
};

}  // namespace q470::test
