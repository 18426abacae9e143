// An access list that lets the user the program runs as, and nobody else,
// do anything: for the archive's folder and the trace file, which hold
// customer names. Windows only.
#pragma once

#include <windows.h>

namespace q470 {

// Full control for the current user alone, inherited by what is made in a
// folder when `inherited`; nullptr on failure. Freed with LocalFree.
PACL UserOnlyAccessList(bool inherited);

}  // namespace q470
