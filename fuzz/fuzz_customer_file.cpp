// Any bytes as a customer file: split in pieces of any size and read through
// a real file, the lines must be the same as a plain reading of the break
// rules; converting them as a ZIV 2000 file must give only well-formed
// customer lines, and every line must make a 42-character device record.
#include <fuzzer/FuzzedDataProvider.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "base/scan.h"
#include "send/customer_file.h"
#include "send/customer_record.h"
#include "send/customer_text.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
  }
}

// Breaks are CR LF, CR or LF; a NUL ends the text; text after the last break
// is a line, nothing after it is none.
std::vector<std::string> ReferenceLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string current;
  for (std::size_t i = 0; i < text.size() && text[i] != '\0'; ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(current);
      current.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      current += c;
    }
  }
  if (!current.empty()) lines.push_back(current);
  return lines;
}

std::string scratchPath;

void RemoveScratchFile() { ::unlink(scratchPath.c_str()); }

// One file for the whole run.
const std::string& ScratchFile() {
  if (scratchPath.empty()) {
    // A memory file system where there is one: the file is rewritten for every input.
    std::string name = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    name += "/fuzz_customer_file.XXXXXX";
    const int fd = ::mkstemp(name.data());
    Check(fd >= 0, "scratch file can be made");
    ::close(fd);
    scratchPath = name;
    std::atexit(RemoveScratchFile);
  }
  return scratchPath;
}

std::vector<std::string> ReadThroughFile(const std::string& text) {
  const std::string& path = ScratchFile();
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  Check(fd >= 0, "scratch file opens");
  Check(::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()),
        "scratch file written");
  ::close(fd);
  std::vector<std::string> lines{"stale"};
  Check(q470::ReadCustomerFile(path, lines) == q470::CustomerFileRead::Ok, "a small file reads");
  return lines;
}

std::vector<std::string> SplitInPieces(const std::string& text, std::uint32_t seed) {
  std::minstd_rand pieceSizes(seed);
  q470::CustomerTextSplitter splitter;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t n = std::min<std::size_t>(text.size() - at, 1 + pieceSizes() % 8);
    Check(splitter.Feed(std::string_view(text).substr(at, n)), "a small text is within the limits");
    at += n;
  }
  std::vector<std::string> lines;
  Check(splitter.Finish(lines), "a small text splits");
  return lines;
}

std::int32_t CodeOf(const std::string& line) {
  return q470::TextToInt(q470::Positions(line, 1, 7));
}

void CheckConversion(const std::vector<std::string>& fileLines) {
  std::size_t expectedCustomers = 0;
  std::size_t looked = 0;
  bool sawEnd = false;
  std::vector<std::string> names;
  for (const std::string& line : fileLines) {
    ++looked;
    const std::int32_t code = CodeOf(line);
    if (code == 0) {
      sawEnd = true;
      break;
    }
    if (code == 5300002) {
      ++expectedCustomers;
      names.push_back(q470::FitWidth(line.size() > 7 ? line.substr(7) : "", 40));
    }
  }

  std::size_t reported = 0;
  const q470::ZivCustomers result =
      q470::ConvertZivCustomerFile(fileLines, [&reported](std::size_t i) {
        Check(i == reported, "the lines are reported in order");
        ++reported;
      });
  Check(reported == looked, "every line up to the end is reported, none after it");
  Check(result.StoppedAtCodeZero == sawEnd, "the end is a line with code 0");
  const std::vector<std::string>& lines = result.Lines;
  Check(lines.size() == expectedCustomers, "one customer per name line before the end");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    Check(lines[i].size() == 58, "a customer line has 58 characters");
    Check(lines[i].compare(0, 40, names[i]) == 0, "the name stands in positions 1-40");
    Check(q470::CustomerRecord(lines[i]).size() == q470::kCustomerRecordWidth,
          "a converted line makes a record");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  input.ConsumeBool();  // once whether the job was unattended; kept so the corpus still fits
  const auto seed = input.ConsumeIntegral<std::uint32_t>();
  const std::string text = input.ConsumeRemainingBytesAsString();

  const std::vector<std::string> expected = ReferenceLines(text);
  std::vector<std::string> whole;
  Check(q470::SplitCustomerText(text, whole) && whole == expected, "the text splits at its breaks");
  Check(SplitInPieces(text, seed) == expected, "pieces of any size split the same");
  Check(ReadThroughFile(text) == expected, "the file reads as its lines");

  for (const std::string& line : expected)
    Check(q470::CustomerRecord(line).size() == q470::kCustomerRecordWidth,
          "any line makes a 42-character record");
  CheckConversion(expected);
  return 0;
}
