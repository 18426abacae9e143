#include "app/archive.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <system_error>

#include "app/private_folder.h"
#include "app/user_folders.h"
#include "base/file_path.h"
#include "export/device_image_file.h"
#include "export/staged_file.h"
#include "fetch/image_fetch.h"

namespace q470 {

namespace {

namespace fs = std::filesystem;

constexpr char kExtension[] = ".kt470.txt";
constexpr std::size_t kZivPartLength = 32;
// A second image in the same second from the same device: "~02" sorts
// after the first's ".", so names stay in the order written.
constexpr int kMaxSameName = 99;

bool IsAsciiLetterOrDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The device's bytes may hold anything a file name must not: every run of
// other characters becomes one "_".
std::string ZivPart(const std::string& zivIdent) {
  std::string part;
  for (const char c : zivIdent) {
    if (IsAsciiLetterOrDigit(c)) {
      part += c;
    } else if (!part.empty() && part.back() != '_') {
      part += '_';
    }
    if (part.size() == kZivPartLength) break;
  }
  while (!part.empty() && part.back() == '_') part.pop_back();
  return part.empty() ? "Nicht_vorhanden" : part;
}

// Exactly the names ImageFileName and FreePath give: "YYYYMMDD-HHMMSS-", the
// ZIV part, "~02".."~99" for a second image in the same second, then the
// extension. A user's own file named almost so ("...-ZIV - Kopie.kt470.txt")
// is never listed, taken as the newest or deleted.
bool IsImageName(const std::string& name) {
  const std::size_t extension = sizeof kExtension - 1;
  const std::size_t stamp = 16;  // "YYYYMMDD-HHMMSS-"
  if (name.size() <= stamp + extension ||
      name.compare(name.size() - extension, extension, kExtension) != 0) {
    return false;
  }
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  for (std::size_t i = 0; i < stamp; ++i) {
    const bool dash = i == 8 || i == 15;
    if (dash ? name[i] != '-' : !isDigit(name[i])) return false;
  }
  std::string ziv = name.substr(stamp, name.size() - stamp - extension);
  if (ziv.size() > 3 && ziv[ziv.size() - 3] == '~') {
    const std::string number = ziv.substr(ziv.size() - 2);
    if (!isDigit(number[0]) || !isDigit(number[1]) || number < "02") return false;
    ziv.resize(ziv.size() - 3);
  }
  if (ziv.empty() || ziv.size() > kZivPartLength || ziv.front() == '_' || ziv.back() == '_' ||
      ziv.find("__") != std::string::npos) {
    return false;
  }
  return std::all_of(ziv.begin(), ziv.end(),
                     [](char c) { return IsAsciiLetterOrDigit(c) || c == '_'; });
}

// Gives the complete image `publish` names the first free name of the
// fetch's: "<stem>.kt470.txt", then "<stem>~02.kt470.txt" and on. Each name
// is claimed in one step that never replaces a file, so two fetches in the
// same second never overwrite each other's image.
bool ClaimName(const std::string& folder, const std::string& name,
               const std::function<StagedFile::Named(const std::string&)>& publish,
               std::string& path) {
  const std::string stem = name.substr(0, name.size() - (sizeof kExtension - 1));
  for (int n = 1; n <= kMaxSameName; ++n) {
    char suffix[8] = "";
    if (n > 1) std::snprintf(suffix, sizeof suffix, "~%02d", n);
    path = folder + stem + suffix + kExtension;
    switch (publish(path)) {
      case StagedFile::Named::Done: return true;
      case StagedFile::Named::NameTaken: continue;
      case StagedFile::Named::Failed: return false;
    }
  }
  return false;
}

// The image just written is the newest and is never deleted, however the
// times of the others compare with the clock (one that once ran ahead left
// images "from the future"): its time is set past theirs where needed.
// Then the oldest beyond `keep` go.
void KeepNewest(const std::string& folder, std::size_t keep, const std::string& justWritten) {
  std::vector<std::string> images = ArchivedImages(folder);
  images.erase(std::remove(images.begin(), images.end(), justWritten), images.end());
  std::error_code ec;
  const fs::path written = FsPath(justWritten);
  if (!images.empty()) {
    const fs::file_time_type newestOther = fs::last_write_time(FsPath(images.front()), ec);
    // The finest step first; a file system with coarse times gets seconds.
    for (const auto step : {fs::file_time_type::duration(std::chrono::microseconds(1)),
                            fs::file_time_type::duration(std::chrono::seconds(2))}) {
      if (ec || fs::last_write_time(written, ec) > newestOther || ec) break;
      fs::last_write_time(written, newestOther + step, ec);
    }
  }
  const std::size_t others = keep > 0 ? keep - 1 : 0;
  for (std::size_t i = others; i < images.size(); ++i) {
    std::error_code ignored;
    fs::remove(FsPath(images[i]), ignored);
  }
}

bool IsTemporaryName(const std::string& name) {
  return name.rfind(".q470-", 0) == 0 && name.size() > 10 &&
         name.compare(name.size() - 4, 4, ".tmp") == 0;
}

// A killed program leaves its temporary files behind, whole images among
// them; those older than a day belong to no running fetch.
void RemoveStaleTemporaryFiles(const std::string& folder) {
  const auto dayAgo = fs::file_time_type::clock::now() - std::chrono::hours(24);
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(FsPath(folder), ec)) {
    std::error_code fileError;
    if (!IsTemporaryName(NameOf(entry.path().filename())) || !entry.is_regular_file(fileError))
      continue;
    const auto written = entry.last_write_time(fileError);
    if (!fileError && written < dayAgo) fs::remove(entry.path(), fileError);
  }
}

}  // namespace

// Without a data folder there is no archive: never one in the working folder.
std::string ArchiveFolderPath() {
  const std::string data = UserDataFolder();
  return data.empty() ? data : data + "archive" + data.back();
}

std::string MakeArchiveFolder() {
  const std::string folder = ArchiveFolderPath();
  if (folder.empty() || !MakePrivateFolder(folder.substr(0, folder.size() - 1))) return "";
  RemoveStaleTemporaryFiles(folder);
  return folder;
}

std::string ImageFileName(const DeviceImage& image) {
  const FetchTime& t = image.Fetched;
  char stamp[40];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d-", t.Day.Year, t.Day.Month,
                t.Day.Day, t.Hour, t.Minute, t.Second);
  return stamp + ZivPart(image.ZivIdent) + kExtension;
}

// Newest first by the time each was written; images written in the same
// moment by name, whose suffixes count up.
std::vector<std::string> ArchivedImages(const std::string& folder) {
  struct Image {
    fs::file_time_type written;
    std::string name;
  };
  std::vector<Image> images;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(FsPath(folder), ec)) {
    const std::string name = NameOf(entry.path().filename());
    std::error_code fileError;
    if (!IsImageName(name) || !entry.is_regular_file(fileError)) continue;
    const fs::file_time_type written = entry.last_write_time(fileError);
    images.push_back({fileError ? fs::file_time_type::min() : written, name});
  }
  std::sort(images.begin(), images.end(), [](const Image& a, const Image& b) {
    return a.written != b.written ? a.written > b.written : a.name > b.name;
  });
  std::vector<std::string> paths;
  for (const Image& image : images) paths.push_back(folder + image.name);
  return paths;
}

bool ArchiveRecording(const std::string& folder, ImageRecorder& image, std::string& path,
                      std::size_t keep) {
  const auto publish = [&image](const std::string& name) { return image.Publish(name); };
  if (!ClaimName(folder, ImageFileName(image.Head()), publish, path)) return false;
  KeepNewest(folder, keep, path);
  return true;
}

std::vector<ArchiveEntry> ListArchive(const std::string& folder) {
  std::vector<ArchiveEntry> entries;
  for (const std::string& path : ArchivedImages(folder)) {
    ArchiveEntry entry;
    entry.Path = path;
    DeviceImage image;
    entry.Readable = ReadImageFile(path, image) == ImageRead::Ok;
    if (entry.Readable) {
      entry.Fetched = image.Fetched;
      entry.Identification = image.Identification;
      entry.Records = image.Records.size();
      entry.Customers = image.Customers.size();
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

Outcome FetchFromArchive(Host& host, const std::string& folder, const std::string& image,
                         FileType type, const std::string& fileName) {
  std::string path = image;
  if (image == "latest") {
    const std::vector<std::string> images = ArchivedImages(folder);
    if (images.empty()) {
      FirstFailure failure(host);
      failure.ShowError("Lesefehler " + (folder.empty() ? image : folder), ExitStatus::FileError);
      return failure.Result();
    }
    path = images.front();
  }
  return FetchFromImageFile(path, host, type, fileName);
}

}  // namespace q470
