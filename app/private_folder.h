// A folder that the user alone may read, for files that hold customer data.
// One implementation file per platform.
#pragma once

#include <string>

namespace q470 {

// Creates `folder` (its parent must exist) or takes the one there, and makes
// it the user's alone: mode 0700 on POSIX, an access list of the user alone
// on Windows, which the files made in it inherit. False when it is not a
// folder or cannot be made private.
bool MakePrivateFolder(const std::string& folder);

}  // namespace q470
