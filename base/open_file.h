// C streams for files named in the core's text: bytes on POSIX, UTF-8 on
// Windows (where fopen would read the name in the ANSI code page).
#pragma once

#include <cstdio>
#include <string>

namespace q470 {

// fopen(name, "wb") for a file the user alone may read, from its first byte on
// (0600 on POSIX; on Windows an access list of the user alone). A file
// that is there already is made so before it is emptied; nullptr when that
// is not possible, and the file is then as it was. What another user put in
// the way is refused, as the kernel's protected_* rules would (POSIX: a
// link, FIFO or file of theirs in a sticky folder everyone may write, and a
// FIFO nobody reads; Windows: their reparse point or file). A terminal or a
// pipe the user names (/dev/stderr) is written as it is.
std::FILE* OpenPrivateFileForWriting(const std::string& name);

enum class ReadOpened { Ok, Missing, NotRegular };
// Opens a regular file for reading ("rb") without waiting: a FIFO or a
// device is NotRegular and never read; a folder is never read either.
// `file` is set for Ok.
ReadOpened OpenRegularFileForReading(const std::string& name, std::FILE*& file);

}  // namespace q470
