#include "app/app_core.h"

#include "app/archive.h"
#include "app/user_folders.h"
#include "app/version.h"
#include "fetch/fetch_job.h"
#include "send/send_job.h"

namespace q470 {

namespace {

// Marks a job as running for its whole length, however it ends.
class JobScope {
 public:
  explicit JobScope(bool& running) : running_(running) { running_ = true; }
  ~JobScope() { running_ = false; }
  JobScope(const JobScope&) = delete;
  JobScope& operator=(const JobScope&) = delete;

 private:
  bool& running_;
};

}  // namespace

AppCore::AppCore(Host& h, PortFinder findPort, std::string programFolder)
    : host(h), Link(h, std::move(findPort)), ProgramFolder(std::move(programFolder)) {}

bool AppCore::RunFetch(const std::string& fileName, FileType type) {
  if (jobRunning_) return false;
  JobScope scope(jobRunning_);
  const ImageKeeper keepImage = [this](DeviceImage& image) { KeepImage(image); };
  FetchMeasurements(
      Link, host, Fetch, type, fileName, [this] { return ZividPath(); },
      ArchiveEnabled ? keepImage : nullptr);
  return true;
}

// An image that cannot be kept is a failure of the fetch: it was promised.
void AppCore::KeepImage(DeviceImage& image) {
  image.Program = kVersionText;
  const std::string folder = ArchiveFolder();
  std::string path;
  if (folder.empty() || !ArchiveImage(folder, image, path)) {
    // Without a data folder the message names the one the archive would be in.
    const std::string data = UserDataFolder();
    const std::string tried = (data.empty() ? std::string(kUserDataFolderName) : data) + "archive";
    host.ShowError("Schreibfehler " + (path.empty() ? tried : path), ExitStatus::FileError);
  }
}

bool AppCore::RunSend(const std::string& fileName, FileType type) {
  if (jobRunning_) return false;
  JobScope scope(jobRunning_);
  SendCustomers(Link, host, type, fileName, CommandLineJob != Job::None);
  return true;
}

std::string AppCore::ZividPath() const {
  const std::string folder = FolderForOwnFiles(ProgramFolder);
  // No folder at all: an empty name, which the save refuses, rather than
  // ZIVID.txt in whatever the working folder is.
  return folder.empty() ? folder : folder + "ZIVID.txt";
}

}  // namespace q470
