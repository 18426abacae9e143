// Every test program gets a per-user data folder of its own, set before
// main() and removed at its end: a fetch keeps an image of the device in
// the archive there, and no test may fill the archive of the user who runs
// the tests, nor see another test's images. The programs a test starts
// inherit it; a test that looks at the archive sets a folder of its own.
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace {

class IsolatedDataHome {
 public:
  IsolatedDataHome() {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::random_device seed;
    for (int attempt = 0; attempt < 100 && folder_.empty(); ++attempt) {
      const auto candidate = base / ("q470-data-" + std::to_string(seed() % 100000000));
      std::error_code failed;
      if (std::filesystem::create_directory(candidate, failed)) folder_ = candidate;
    }
    if (!folder_.empty()) ::setenv("XDG_DATA_HOME", folder_.c_str(), 1);
  }
  ~IsolatedDataHome() {
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  IsolatedDataHome(const IsolatedDataHome&) = delete;
  IsolatedDataHome& operator=(const IsolatedDataHome&) = delete;

 private:
  std::filesystem::path folder_;
};

const IsolatedDataHome kDataHome;

}  // namespace
