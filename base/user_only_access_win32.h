// The user the program runs as, on Windows: an access list that lets that
// user, and nobody else, do anything (for the archive's folder, the trace
// and every temporary file, which hold customer names), and whether a file
// is that user's own. Windows only.
#pragma once

#include <windows.h>

#include <vector>

namespace q470 {

// Full control for the current user alone, inherited by what is made in a
// folder when `inherited`; nullptr on failure. Freed with LocalFree.
PACL UserOnlyAccessList(bool inherited);

// The security identifiers that mark what the user made: the account's own,
// and the owner the token gives new files (the Administrators group for an
// elevated administrator). Empty on failure.
std::vector<std::vector<BYTE>> UserOwnerSids();

// The owner of the file or folder open as `handle` (opened with
// READ_CONTROL); empty when it cannot be read.
std::vector<BYTE> OwnerOf(HANDLE handle);

// Whether the volume of the file open as `handle` keeps access lists (NTFS
// does; FAT on a USB stick does not, and there is nothing to give).
bool KeepsAccessLists(HANDLE handle);

// Whether `owner` is one of `sids`.
bool IsOneOf(const std::vector<BYTE>& owner, const std::vector<std::vector<BYTE>>& sids);

}  // namespace q470
