#include "app/app_core.h"

#include "app/archive.h"
#include "app/user_folders.h"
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
    : host(h),
      DeviceWait(h),
      Link(h,
           [this, find = std::move(findPort)] {
             PortLookup lookup = DeviceWait.Find(find);
             if (!DeviceWait.WaitNote().empty()) Link.Note(DeviceWait.WaitNote());
             return lookup;
           }),
      ProgramFolder(std::move(programFolder)) {}

std::optional<Outcome> AppCore::RunFetch(const std::string& fileName, FileType type,
                                         FetchReading reading) {
  if (jobRunning_) return std::nullopt;
  JobScope scope(jobRunning_);
  return FetchMeasurements(
      Link, host, type, fileName, [this] { return ZividFile(); }, Archive(), reading);
}

std::optional<Outcome> AppCore::RunSend(const std::string& fileName, FileType type,
                                        bool unattended) {
  if (jobRunning_) return std::nullopt;
  JobScope scope(jobRunning_);
  return SendCustomers(Link, host, type, fileName, unattended, Archive());
}

std::optional<Outcome> AppCore::RunFromArchive(const std::string& image, FileType type,
                                               const std::string& fileName) {
  if (jobRunning_) return std::nullopt;
  JobScope scope(jobRunning_);
  return FetchFromArchive(host, ArchiveFolderPath(), image, type, fileName);
}

ZividPlace AppCore::ZividFile() const {
  const std::string folder = FolderForOwnFiles(ProgramFolder);
  // No folder at all: no path, which the save refuses, rather than
  // ZIVID.txt in whatever the working folder is; messages name the data
  // folder it would be in.
  if (folder.empty()) return {"", std::string(kUserDataFolderName) + "ZIVID.txt"};
  return {folder + "ZIVID.txt", folder + "ZIVID.txt"};
}

}  // namespace q470
