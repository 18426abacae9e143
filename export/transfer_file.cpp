// Saving a line list on every platform: a unique temporary file beside the
// target, written, flushed to disk and put in the target's place in one
// step. Until then the old file stays as it was; a failure removes the
// temporary file.
#include "export/transfer_file.h"

#include <random>
#include <string>
#include <vector>

#include "export/crlf_lines.h"
#include "export/transfer_file_system.h"

namespace q470 {

namespace {

using transfer_file::FileId;
using transfer_file::kNoFile;

// Opens a new file that nobody else has, like mkstemp; a name already taken
// is tried again with another.
FileId CreateUniqueFile(const std::string& folder, std::string& tempPath) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device entropy;
  std::minstd_rand pick(entropy());
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = ".q470-";
    for (int i = 0; i < 8; ++i) name += kLetters[pick() % (sizeof kLetters - 1)];
    tempPath = folder + name + ".tmp";
    FileId file = kNoFile;
    const transfer_file::Created created = transfer_file::CreateNew(tempPath, file);
    if (created == transfer_file::Created::Ok) return file;
    if (created == transfer_file::Created::Failed) break;
  }
  return kNoFile;
}

// Writes the file's bytes through the writer it is given; false on failure.
using ContentWriter = std::function<bool(const ChunkWriter& writeAll)>;

bool SaveFile(const std::string& path, const ContentWriter& writeContent) {
  std::string target = path;
  if (target.empty() || !transfer_file::ResolveTarget(target)) return false;
  const std::string folder = transfer_file::FolderOf(target);
  std::string tempPath;
  const FileId file = CreateUniqueFile(folder, tempPath);
  if (file == kNoFile) return false;

  bool ok = writeContent([file](const char* data, std::size_t size) {
              return transfer_file::WriteAll(file, data, size);
            }) &&
            transfer_file::FlushToDisk(file, target);
  if (!transfer_file::CloseFile(file)) ok = false;
  if (ok) ok = transfer_file::ReplaceTarget(tempPath, target);
  if (!ok) {
    transfer_file::RemoveFile(tempPath);
    return false;
  }
  transfer_file::SyncFolder(folder);
  return true;
}

}  // namespace

bool SaveLines(const std::string& path, const std::vector<std::string>& lines) {
  return SaveFile(
      path, [&lines](const ChunkWriter& writeAll) { return WriteCrLfLines(lines, writeAll); });
}

bool SaveLineList(const std::string& path, const LineList& lines) {
  // The list holds the file's bytes already: written as they are, in one pass.
  return SaveFile(path, [&lines](const ChunkWriter& writeAll) {
    for (const std::string& chunk : lines.Chunks()) {
      if (!writeAll(chunk.data(), chunk.size())) return false;
    }
    return true;
  });
}

}  // namespace q470
