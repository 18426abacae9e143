// Reading the customer file, the same on every platform but for opening
// and the raw read (customer_file_posix.cpp, customer_file_win32.cpp), and
// converting a ZIV 2000 customer file.
#include "send/customer_file.h"

#include <cstdint>
#include <vector>

#include "base/scan.h"
#include "send/customer_file_system.h"
#include "send/customer_text.h"

namespace q470 {

namespace {

using customer_file::FileId;

// Closes the file however the reading ends.
class OpenFile {
 public:
  explicit OpenFile(FileId file) : file_(file) {}
  ~OpenFile() { customer_file::CloseFile(file_); }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  FileId get() const { return file_; }

 private:
  FileId file_;
};

constexpr std::int32_t kSourceNoCode = 5300000;
constexpr std::int32_t kNumberCode = 5300001;
constexpr std::int32_t kNameCode = 5300002;

// The value of a ZIV line: everything after its 7-digit code.
std::string ValueOf(const std::string& line) {
  return line.size() > 7 ? line.substr(7) : std::string();
}

// Characters 8 and 9 without trailing blanks, a "0" in front when shorter
// than 2: '7' -> '07', '' -> '0', ' 7' stays, '123' -> '12'.
std::string SourceNoOf(const std::string& line) {
  std::string sourceNo = TrimRightBlanks(Positions(line, 8, 2));
  if (sourceNo.size() < 2) sourceNo.insert(sourceNo.begin(), '0');  // a char: GCC 12 -Wrestrict
  return sourceNo;
}

}  // namespace

CustomerFileRead ReadCustomerFile(const std::string& path, std::vector<std::string>& lines) {
  if (path.empty()) return CustomerFileRead::NotFound;
  FileId opened = customer_file::kNoFile;
  const CustomerFileRead openResult = customer_file::OpenForReading(path, opened);
  if (openResult != CustomerFileRead::Ok) return openResult;
  const OpenFile file(opened);
  if (!customer_file::MayRead(file.get())) return CustomerFileRead::ReadError;

  CustomerTextSplitter splitter;
  std::vector<char> buffer(64 * 1024);
  while (!splitter.TextEnded()) {
    const std::ptrdiff_t n = customer_file::ReadSome(file.get(), buffer.data(), buffer.size());
    if (n < 0) return CustomerFileRead::ReadError;
    if (n == 0) break;
    if (!splitter.Feed({buffer.data(), static_cast<std::size_t>(n)})) {
      return CustomerFileRead::ReadError;
    }
  }
  std::vector<std::string> result;
  if (!splitter.Finish(result)) return CustomerFileRead::ReadError;
  lines = std::move(result);
  return CustomerFileRead::Ok;
}

ZivCustomers ConvertZivCustomerFile(const std::vector<std::string>& lines,
                                    const std::function<void(std::size_t)>& onLine) {
  ZivCustomers result;
  // Not reset between customers: a customer without its own number or
  // SourceNo line takes the one of the customer before it.
  std::string name, number, sourceNo;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (onLine) onLine(i);
    const std::int32_t code = TextToInt(Positions(line, 1, 7));
    if (code == 0) {
      result.StoppedAtCodeZero = true;
      break;
    }
    if (code == kSourceNoCode) {
      sourceNo = SourceNoOf(line);
    } else if (code == kNumberCode) {
      number = ValueOf(line);
    } else if (code == kNameCode) {
      name = ValueOf(line);
      result.Lines.push_back(FitWidth(name, 40) + FitWidth(number, 16) + FitWidth(sourceNo, 2));
    }
  }
  return result;
}

}  // namespace q470
