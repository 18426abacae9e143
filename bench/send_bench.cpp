// What keeping the measurements costs a send: quillon470-cli sends one
// customer to kt470-sim holding N measurement records, its replies paced at
// 9600 baud as the real line sends them, three ways:
//  - without the archive (--no-archive): the send as it was, no backup;
//  - right after a fetch: the newest image still matches the device, so the
//    send only compares its counts and its last record;
//  - with an empty archive: the send reads the whole device into an image
//    before it deletes.
// Reported: wall and processor time of each send, and its exit status.
//
// usage: send-bench [--records N]   (default 300)

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_run.h"
#include "support/sim_process.h"

namespace {

namespace fs = std::filesystem;
using q470::bench::Run;
using q470::bench::RunMeasured;

}  // namespace

int main(int argc, char** argv) {
  long records = 300;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--records") == 0 && i + 1 < argc) {
      records = std::atol(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: send-bench [--records N]\n");
      return 64;
    }
  }

  const fs::path folder =
      fs::temp_directory_path() / ("q470-send-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  // The bench's archive is its own, not the user's.
  ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
  const std::string cli = Q470_BIN_DIR "/quillon470-cli";
  const fs::path memory = folder / "memory.txt";
  std::ofstream(memory, std::ios::binary) << q470::bench::MemoryWithRecords(records);
  const fs::path customers = folder / "kunden.txt";
  std::ofstream(customers, std::ios::binary) << "12345           "
                                             << " 7"
                                             << "Meier Hans\r\n";

  const struct {
    const char* what;
    bool archive;
    bool fetchFirst;
  } ways[] = {
      {"without the archive (--no-archive)", false, false},
      {"right after a fetch (the image matches)", true, true},
      {"with an empty archive (whole device read first)", true, false},
  };
  std::printf("paced (9600 baud) send of one customer to a device holding %ld records:\n", records);
  for (const auto& way : ways) {
    std::error_code ignored;
    fs::remove_all(folder / "data", ignored);
    q470::test::SimProcess sim(memory.string(), {"--pace"});
    if (way.fetchFirst) {
      RunMeasured({cli, "--port", sim.DevicePath(), "/E3", (folder / "mess.dat").string()});
    }
    std::vector<std::string> send = {cli, "--port", sim.DevicePath(), "/S", customers.string()};
    if (!way.archive) send.insert(send.begin() + 1, "--no-archive");
    const Run run = RunMeasured(send);
    std::printf("  %-48s exit %d, wall %6.2f s, processor %.3f s\n", way.what, run.exitStatus,
                run.wallSeconds, run.cpuSeconds);
  }
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return 0;
}
