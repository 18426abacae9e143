// The kernel's rules for sticky folders that everyone may write (/tmp),
// kept whether or not the system has them switched on: anyone may put a
// link, a FIFO or a file there in advance, to point our writes at a file of
// their choosing, to read what we write or to make us wait for ever. So a
// link there is followed (protected_symlinks), and a FIFO or regular file
// there is written (protected_fifos, protected_regular), only when it belongs
// to us or to the folder's owner. POSIX only (Windows links need a
// privilege to make; its own dangers are met in the Windows files).
#pragma once

#include <sys/types.h>

#include <string>

namespace q470 {

// Turns `path` into the path it leads to, every link in it followed, each
// checked in the folder that holds it. A part that does not exist ends the
// walk; the rest is kept as given (a dangling link names the file to
// create). False for a link the rule refuses, a loop, or a link that cannot
// be read; `path` is then unchanged.
bool FollowProtectedLinks(std::string& path);

// The same for a file that is opened rather than replaced: a link that the
// kernel keeps for an open file (/dev/stderr leads to /proc/self/fd/2, whose
// text "pipe:[4711]" is no path) ends the walk when it is the last part of
// the path, and the kernel follows it when the file is opened. `endsInLink`
// says whether the path it gives ends in such a link.
bool FollowProtectedLinksToOpen(std::string& path, bool& endsInLink);

// Whether `folder` (empty for the working folder) is sticky and everyone
// may write it.
bool IsStickyOpenFolder(const std::string& folder);
// Whether something of `owner` in `folder` may be trusted: in a sticky
// folder that everyone may write only our own and the folder owner's;
// anything anywhere else.
bool TrustedInFolder(const std::string& folder, uid_t owner);
// Whether a node that is there already, of `owner` and of the kind in
// `mode`, may be written in `folder`. Only FIFOs and regular files fall
// under the rule; a terminal or a device does not.
bool MayWriteExisting(const std::string& folder, uid_t owner, mode_t mode);

}  // namespace q470
