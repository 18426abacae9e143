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

// The file a save replaces, `path` turned into it where the system follows
// links; false when it must not be replaced.
bool ResolveTarget(std::string& path);
// The folder part with its separator, empty for a bare name.
std::string FolderOf(const std::string& path);
// Creates `path` only if nothing of that name exists, for writing.
Created CreateNew(const std::string& path, FileAccess access, FileId& file);
// Opens a new temporary file in `folder` that nobody else has, like mkstemp;
// kNoFile when none could be made. The name is noted in `noted` before the
// file exists, so that a signal that ends the program at any moment
// removes it.
FileId CreateUniqueFile(const std::string& folder, FileAccess access, std::string& tempPath,
                        std::optional<RemovedOnTermination>& noted);
bool WriteAll(FileId file, const char* data, std::size_t size);
// Everything written on disk; where the system has permissions, a shared
// file gets those of the file it replaces.
bool FlushToDisk(FileId file, FileAccess access, const std::string& target);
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
