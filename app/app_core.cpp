#include "app/app_core.h"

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
      Link(h, [this, find = std::move(findPort)] { return DeviceWait.Find(find); }),
      ProgramFolder(std::move(programFolder)),
      archive_(h) {}

std::optional<Outcome> AppCore::RunFetch(const std::string& fileName, FileType type) {
  if (jobRunning_) return std::nullopt;
  JobScope scope(jobRunning_);
  host.ClearFailure();
  FetchMeasurements(
      Link, host, Fetch, type, fileName, [this] { return ZividPath(); }, Archive());
  return host.Recorded();
}

std::optional<Outcome> AppCore::RunSend(const std::string& fileName, FileType type,
                                        bool unattended) {
  if (jobRunning_) return std::nullopt;
  JobScope scope(jobRunning_);
  host.ClearFailure();
  SendCustomers(Link, host, type, fileName, unattended, Archive());
  return host.Recorded();
}

std::string AppCore::ZividPath() const {
  const std::string folder = FolderForOwnFiles(ProgramFolder);
  // No folder at all: an empty name, which the save refuses, rather than
  // ZIVID.txt in whatever the working folder is.
  return folder.empty() ? folder : folder + "ZIVID.txt";
}

}  // namespace q470
