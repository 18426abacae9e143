// Saving a line list on every platform: a unique temporary file beside the
// target, written, flushed to disk and put in the target's place in one
// step. Until then the old file stays as it was; a failure removes the
// temporary file.
#include "export/transfer_file.h"

#include <optional>
#include <string>
#include <vector>

#include "base/termination_cleanup.h"
#include "export/transfer_file_system.h"

namespace q470 {

bool SaveLineList(const std::string& path, const LineList& lines, FileAccess access) {
  using transfer_file::FileId;
  using transfer_file::kNoFile;
  std::string target = path;
  transfer_file::TargetFound found;
  if (target.empty() || !transfer_file::ResolveTarget(target, found)) return false;
  const std::string folder = transfer_file::FolderOf(target);
  std::string tempPath;
  std::optional<RemovedOnTermination> noted;  // until the rename is done
  const FileId file = transfer_file::CreateUniqueFile(folder, access, tempPath, noted);
  if (file == kNoFile) return false;

  // The list holds the file's bytes already: written as they are, in one pass.
  bool ok = true;
  for (const std::string& chunk : lines.Chunks()) {
    if (!transfer_file::WriteAll(file, chunk.data(), chunk.size())) {
      ok = false;
      break;
    }
  }
  ok = ok && transfer_file::GiveTargetsAccess(file, tempPath, target, access, found) &&
       transfer_file::FlushToDisk(file);
  if (!transfer_file::CloseFile(file)) ok = false;
  if (ok) ok = transfer_file::ReplaceTarget(tempPath, target);
  if (!ok) {
    transfer_file::RemoveFile(tempPath);
    return false;
  }
  noted.reset();  // the name is the target's now
  transfer_file::SyncFolder(folder);
  return true;
}

bool SaveLines(const std::string& path, const std::vector<std::string>& lines) {
  LineList list;
  for (const std::string& line : lines) list.push_back(line);
  return SaveLineList(path, list);
}

}  // namespace q470
