// Finding the handbook and handing it to the desktop's browser (Linux):
// a stand-in xdg-open first on PATH writes what it was asked to open into
// a FIFO, which the test reads as soon as it comes.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/desktop_open.h"
#include "app/handbook.h"
#include "support/temp_folder.h"

namespace q470 {
namespace {

class StandInBrowser {
 public:
  explicit StandInBrowser(const test::TempFolder& folder) : fifo_(folder.Root() / "asked") {
    const std::filesystem::path bin = folder.Root() / "bin";
    std::filesystem::create_directory(bin);
    std::ofstream(bin / "xdg-open")
        << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" >'" << fifo_.string() << "'\n";
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    EXPECT_EQ(::mkfifo(fifo_.c_str(), 0600), 0);
    const char* path = std::getenv("PATH");
    oldPath_ = path != nullptr ? path : "";
    ::setenv("PATH", (bin.string() + ":" + oldPath_).c_str(), 1);
    // Open before the stand-in does, without blocking; it may not write for ever.
    reader_ = ::open(fifo_.c_str(), O_RDONLY | O_NONBLOCK);
  }
  ~StandInBrowser() {
    ::setenv("PATH", oldPath_.c_str(), 1);
    ::close(reader_);
  }

  // "ARGUMENT COUNT|FIRST ARGUMENT", once the stand-in has written it;
  // nothing after 30 s.
  std::optional<std::string> Asked() {
    std::string asked;
    for (;;) {
      pollfd wait{reader_, POLLIN, 0};
      if (::poll(&wait, 1, 30000) <= 0) return std::nullopt;
      char buffer[512];
      const ssize_t got = ::read(reader_, buffer, sizeof buffer);
      if (got > 0) {
        asked.append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 && !asked.empty()) {
        return asked;  // the stand-in has written all and closed
      } else if (got < 0 && errno != EAGAIN) {
        return std::nullopt;
      }
    }
  }

 private:
  std::filesystem::path fifo_;
  std::string oldPath_;
  int reader_ = -1;
};

TEST(OpenHandbook, HandsThePathToXdgOpenAsOneArgumentWithoutAShell) {
  test::TempFolder folder("open-handbook");
  StandInBrowser browser(folder);
  // Blanks, a quote and what a shell would run stay in the one argument.
  const std::string path = (folder.Root() / "Hand buch's $(touch pwned);.html").string();
  std::ofstream(path) << "<html lang=\"de\"></html>";
  ASSERT_TRUE(OpenOnDesktop(path));
  EXPECT_EQ(browser.Asked(), "1|" + path);
  EXPECT_FALSE(std::filesystem::exists(folder.Root() / "pwned"));
}

// The archive's folder goes the same way, to the desktop's file manager.
TEST(OpenHandbook, AFolderGoesToXdgOpenTheSameWay) {
  test::TempFolder folder("open-handbook");
  StandInBrowser browser(folder);
  const std::string archive = (folder.Root() / "Quillon 470" / "archive").string();
  std::filesystem::create_directories(archive);
  ASSERT_TRUE(OpenOnDesktop(archive));
  EXPECT_EQ(browser.Asked(), "1|" + archive);
}

TEST(OpenHandbook, FalseWithoutAnyXdgOpen) {
  test::TempFolder folder("open-handbook");
  const char* path = std::getenv("PATH");
  const std::string oldPath = path != nullptr ? path : "";
  ::setenv("PATH", (folder.Root() / "empty").c_str(), 1);
  const bool opened = OpenOnDesktop((folder.Root() / "handbuch.html").string());
  ::setenv("PATH", oldPath.c_str(), 1);
  EXPECT_FALSE(opened);
}

TEST(OpenHandbook, FoundBesideTheProgramFirst) {
  test::TempFolder folder("open-handbook");
  const std::string programFolder = folder.Root().string() + "/";
  // None beside it: the installation's, where --help then points.
  EXPECT_NE(HandbookPath(programFolder), programFolder + kHandbookFileName);
  EXPECT_EQ(HandbookPathToName(programFolder).rfind(kInstalledHandbookFolder, 0), 0u);
  std::filesystem::create_directory(folder.Root() / kHandbookFileName);  // a folder is none
  EXPECT_NE(HandbookPath(programFolder), programFolder + kHandbookFileName);
  std::filesystem::remove(folder.Root() / kHandbookFileName);

  std::ofstream(folder.Root() / kHandbookFileName) << "<html lang=\"de\"></html>";
  EXPECT_EQ(HandbookPath(programFolder), programFolder + kHandbookFileName);
  EXPECT_EQ(HandbookPathToName(programFolder), programFolder + kHandbookFileName);
}

}  // namespace
}  // namespace q470
