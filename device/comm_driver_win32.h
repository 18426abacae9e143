// The calls through which TSerial reaches a communications driver on
// Windows, as one object: the program's is Windows itself, and a test puts a
// driver of its own in its place (through SerialPlatformState::Driver) to
// play what Wine's driver never does: the event character's event, a wait
// that a driver aborts at once, an adapter pulled out in the middle of a
// wait. Each call has the meaning, the results and the last-error values of
// the Win32 call it is named after; the events in the OVERLAPPED blocks
// stay real events.
#pragma once

#include <windows.h>

namespace q470 {

class CommDriver {
 public:
  virtual ~CommDriver() = default;

  // CreateFileA for reading and writing, with `flags` (FILE_FLAG_OVERLAPPED).
  virtual HANDLE Open(const char* name, DWORD flags) = 0;
  virtual BOOL Close(HANDLE port) = 0;
  virtual BOOL SetupComm(HANDLE port, DWORD inQueue, DWORD outQueue) = 0;
  virtual BOOL SetCommState(HANDLE port, DCB* dcb) = 0;
  virtual BOOL SetCommMask(HANDLE port, DWORD events) = 0;
  virtual BOOL SetCommTimeouts(HANDLE port, COMMTIMEOUTS* timeouts) = 0;
  virtual BOOL WaitCommEvent(HANDLE port, DWORD* events, OVERLAPPED* overlapped) = 0;
  virtual BOOL ReadFile(HANDLE port, void* buffer, DWORD count, OVERLAPPED* overlapped) = 0;
  virtual BOOL WriteFile(HANDLE port, const void* buffer, DWORD count, OVERLAPPED* overlapped) = 0;
  virtual BOOL GetOverlappedResult(HANDLE port, OVERLAPPED* overlapped, DWORD* moved,
                                   BOOL wait) = 0;
  virtual BOOL CancelIoEx(HANDLE port, OVERLAPPED* overlapped) = 0;
  virtual BOOL ClearCommError(HANDLE port, DWORD* errors, COMSTAT* status) = 0;
};

// The driver behind every real port: the Win32 calls themselves.
CommDriver& SystemCommDriver();

}  // namespace q470
