// Reading an image where a FIFO or a device stands (POSIX only: the test
// makes a FIFO and reads in a child process).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "export/device_image.h"
#include "export/device_image_file.h"
#include "support/temp_folder.h"

namespace q470 {
namespace {

// Only a regular file is an image. A FIFO is refused at once, not waited on
// for a writer; a device is not read. The reading runs in a child that the
// test ends should it hang, so that a hang is a failure, not a stuck suite.
TEST(ImageFile, OnlyARegularFileIsReadAndNothingWaits) {
  const test::TempFolder folder("image");
  const std::string fifo = folder.Path("image.kt470.txt");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo, std::string("/dev/zero")}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::alarm(20);  // a bound for a hang, never reached when all is well
      DeviceImage read;
      ::_exit(ReadImageFile(path, read) == ImageRead::Damaged ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << path << ": the reading hung";
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << path << ": not refused";
  }
}

}  // namespace
}  // namespace q470
