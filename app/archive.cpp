#include "app/archive.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "app/private_folder.h"
#include "app/user_folders.h"
#include "base/file_path.h"
#include "base/host.h"
#include "export/device_image_file.h"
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

// A name no file in `folder` has yet; empty when all are taken.
std::string FreePath(const std::string& folder, const std::string& name) {
  const std::string stem = name.substr(0, name.size() - (sizeof kExtension - 1));
  for (int n = 1; n <= kMaxSameName; ++n) {
    char suffix[8] = "";
    if (n > 1) std::snprintf(suffix, sizeof suffix, "~%02d", n);
    const std::string path = folder + stem + suffix + kExtension;
    std::error_code ec;
    if (!fs::exists(FsPath(path), ec) && !ec) return path;
  }
  return std::string();
}

void DeleteBeyond(const std::string& folder, std::size_t keep) {
  const std::vector<std::string> images = ArchivedImages(folder);
  for (std::size_t i = keep; i < images.size(); ++i) {
    std::error_code ignored;
    fs::remove(FsPath(images[i]), ignored);
  }
}

}  // namespace

// Without a data folder there is no archive: never one in the working folder.
std::string ArchiveFolderPath() {
  const std::string data = UserDataFolder();
  return data.empty() ? data : data + "archive" + data.back();
}

std::string ArchiveFolder() {
  const std::string folder = ArchiveFolderPath();
  if (folder.empty() || !MakePrivateFolder(folder.substr(0, folder.size() - 1))) return "";
  return folder;
}

std::string ImageFileName(const DeviceImage& image) {
  const FetchTime& t = image.Fetched;
  char stamp[40];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d-", t.Day.Year, t.Day.Month,
                t.Day.Day, t.Hour, t.Minute, t.Second);
  return stamp + ZivPart(image.ZivIdent) + kExtension;
}

std::vector<std::string> ArchivedImages(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(FsPath(folder), ec)) {
    const std::string name = NameOf(entry.path().filename());
    std::error_code typeError;
    if (IsImageName(name) && entry.is_regular_file(typeError)) names.push_back(name);
  }
  std::sort(names.rbegin(), names.rend());
  for (std::string& name : names) name = folder + name;
  return names;
}

bool ArchiveImage(const std::string& folder, const DeviceImage& image, std::string& path,
                  std::size_t keep) {
  path = FreePath(folder, ImageFileName(image));
  if (path.empty() || !SaveImageFile(path, image)) return false;
  DeleteBeyond(folder, keep);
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

void FetchFromArchive(Host& host, const std::string& folder, const std::string& image,
                      FileType type, const std::string& fileName) {
  std::string path = image;
  if (image == "latest") {
    const std::vector<std::string> images = ArchivedImages(folder);
    if (images.empty()) {
      host.ShowError("Lesefehler " + (folder.empty() ? image : folder), ExitStatus::FileError);
      return;
    }
    path = images.front();
  }
  const auto read = std::make_unique<DeviceImage>();
  if (ReadImageFile(path, *read) != ImageRead::Ok) {
    host.ShowError("Lesefehler " + path, ExitStatus::FileError);
    return;
  }
  FetchFromImage(*read, host, type, fileName);
}

}  // namespace q470
