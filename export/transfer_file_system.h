// The calls in which saving a file differs per platform, one file each
// (transfer_file_posix.cpp, transfer_file_win32.cpp); transfer_file.cpp and
// staged_file.cpp hold the rest. Only those files include this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "base/termination_cleanup.h"
#include "export/transfer_file.h"

namespace q470::transfer_file {

// An open file: a descriptor or a HANDLE. -1 means none on both.
using FileId = std::intptr_t;
constexpr FileId kNoFile = -1;

enum class Created { Ok, NameTaken, Failed };

// Temporary files are ".q470-" + 8 letters or digits + ".tmp".
inline constexpr char kTempPrefix[] = ".q470-";
inline constexpr char kTempSuffix[] = ".tmp";

// What a save found where it writes, from the one look that also checked
// it (never a second look, which a link put there meanwhile could divert).
struct TargetFound {
  bool Exists = false;
  std::uint32_t Mode = 0;  // permission bits, where the system has them
  std::uint32_t Owner = 0;
  std::uint32_t Group = 0;
};

// The file a save replaces, `path` turned into it where the system follows
// links; false when it must not be replaced.
bool ResolveTarget(std::string& path, TargetFound& found);
// The folder part with its separator, empty for a bare name.
std::string FolderOf(const std::string& path);
// Creates `path` only if nothing of that name exists, for writing, readable
// by the user alone whatever it becomes: nobody else can open it while it is
// written, nor when a killed program leaves it behind.
Created CreateNew(const std::string& path, FileAccess access, FileId& file);
// Opens a new temporary file in `folder` that nobody else has, like mkstemp;
// kNoFile when none could be made. The name is noted in `noted` before the
// file exists, so that a signal that ends the program at any moment
// removes it.
FileId CreateUniqueFile(const std::string& folder, FileAccess access, std::string& tempPath,
                        std::optional<RemovedOnTermination>& noted);
bool WriteAll(FileId file, const char* data, std::size_t size);
// Just before the complete file `temp` takes the target's place: a shared
// file gets the permissions of the file it replaces (as a new file, what
// the system gives one), and a file replaced by root keeps its owner and
// group; a private file stays the user's alone.
bool GiveTargetsAccess(FileId file, const std::string& temp, const std::string& target,
                       FileAccess access, const TargetFound& found);
// Everything written on disk.
bool FlushToDisk(FileId file);
bool CloseFile(FileId file);
// Replaces `target` with `temp` in one step.
bool ReplaceTarget(const std::string& temp, const std::string& target);
// Gives the closed file `temp` the name `target` in one step, unless
// something already has that name (NameTaken; `temp` stays).
Created NameNew(const std::string& temp, const std::string& target);
void RemoveFile(const std::string& path);
// Makes the replacement itself durable where the system needs asking.
void SyncFolder(const std::string& folder);

}  // namespace q470::transfer_file
