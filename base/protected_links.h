// Following symbolic links only where the kernel's fs.protected_symlinks
// rule would follow them, whether or not the system has that rule switched
// on: a link in a sticky folder that everyone may write (/tmp) is followed
// only when it belongs to us or to the folder's owner. Anyone may put a link
// there, and following it would let them point our writes at any file we
// may write. POSIX only (Windows links need a privilege to make).
#pragma once

#include <string>

namespace q470 {

// Turns `path` into the path it leads to, every link in it followed, each
// checked in the folder that holds it. A part that does not exist ends the
// walk; the rest is kept as given (a dangling link names the file to
// create). False for a link the rule refuses, a loop, or a link that cannot
// be read; `path` is then unchanged.
bool FollowProtectedLinks(std::string& path);

}  // namespace q470
