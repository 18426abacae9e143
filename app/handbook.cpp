/*
 * Looks for the handbook beside the program, then in the installation's documentation folder.
 * HandbookPathToName names the installed place when neither holds it, and OpenHandbook opens the
 * one found.
 */
#include "app/handbook.h"

#include "app/desktop_open.h"
#include "app/user_folders.h"

namespace q470 {

const char kInstalledHandbookFolder[] = Q470_INSTALLED_HANDBOOK_FOLDER;

namespace {

std::string InstalledHandbook() {
  return std::string(kInstalledHandbookFolder) + "/" + kHandbookFileName;
}

}  // namespace

std::string HandbookPath(const std::string& programFolder) {
  // programFolder ends in a separator (ProgramFolderOfExecutable).
  if (!programFolder.empty() && IsRegularFile(programFolder + kHandbookFileName)) {
    return programFolder + kHandbookFileName;
  }
  // Tried second, so a handbook beside the program wins over an installed one.
  if (IsRegularFile(InstalledHandbook())) return InstalledHandbook();
  return {};
}

std::string HandbookPathToName(const std::string& programFolder) {
  const std::string found = HandbookPath(programFolder);
  return found.empty() ? InstalledHandbook() : found;
}

bool OpenHandbook() {
  const std::string path = HandbookPath(ProgramFolderOfExecutable());
  return !path.empty() && OpenOnDesktop(path);
}

}  // namespace q470
