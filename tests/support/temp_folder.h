// A fresh folder under the system's temporary folder for one test, removed
// with everything in it when the test ends. Only std::filesystem, so the
// same class serves the Linux tests and the Windows tests under Wine.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace q470::test {

class TempFolder {
 public:
  // "q470-<purpose>-<random>": the purpose tells whose folder a leftover is;
  // a test's name may be part of it, so separators become '_'.
  explicit TempFolder(std::string_view purpose = "test") {
    std::string name(purpose);
    for (char& c : name)
      if (c == '/' || c == '\\' || c == ':') c = '_';
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::random_device seed;
    std::mt19937_64 random(seed());
    // create_directory is false when the name is taken: parallel tests never share.
    for (int attempt = 0; attempt < 100 && root_.empty(); ++attempt) {
      const auto candidate = base / ("q470-" + name + "-" + std::to_string(random() % 100000000));
      std::error_code failed;
      if (std::filesystem::create_directory(candidate, failed)) root_ = candidate;
    }
    if (root_.empty()) throw std::runtime_error("no temporary folder under " + base.string());
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Root() const { return root_; }
  // With a trailing separator, as the programs' folders are given.
  std::string Folder() const { return (root_ / "").string(); }
  std::string Path(const std::string& name) const { return (root_ / name).string(); }

  // Writes `bytes` exactly as given and returns the file's path.
  std::string Write(const std::string& name, std::string_view bytes) const {
    const std::string path = Path(name);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Names in the folder (or a folder in it), sorted: for finding left-over
  // temporary files.
  std::vector<std::string> Names(const std::string& subfolder = "") const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(root_ / subfolder, ec))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path root_;
};

}  // namespace q470::test
