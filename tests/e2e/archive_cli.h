// The real CLI with a data folder of the test's own, so that its archive
// starts empty, and the archive's images as files.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/run_program.h"
#include "support/sim_process.h"
#include "support/temp_folder.h"

namespace q470 {

namespace fs = std::filesystem;

class Archive : public ::testing::Test {
 protected:
  void SetUp() override { test::InstallProgram("quillon470-cli", dir_ / "program"); }

  // The CLI with the test's data folder and no port to find by itself.
  test::ProgramResult Cli(const std::vector<std::string>& args) const {
    return test::RunProgram(
        (dir_ / "program" / "quillon470-cli").string(), args,
        {"XDG_DATA_HOME=" + (dir_ / "data").string(), "KT470_PORT=" + (dir_ / "no-port").string()});
  }

  test::ProgramResult Fetch(const test::SimProcess& sim, const std::string& type,
                            const std::string& file, std::vector<std::string> more = {}) const {
    std::vector<std::string> args = {"--port", sim.DevicePath()};
    args.insert(args.end(), more.begin(), more.end());
    args.push_back(type);
    args.push_back(file);
    return Cli(args);
  }

  fs::path ArchiveFolder() const { return dir_ / "data" / "Quillon470" / "archive"; }

  // The archive's images, oldest first.
  std::vector<std::string> Images() const {
    std::vector<std::string> names;
    if (!fs::exists(ArchiveFolder())) return names;
    for (const auto& entry : fs::directory_iterator(ArchiveFolder()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string Out(const std::string& name) const { return (dir_ / name).string(); }

  const test::TempFolder folder_{"archive"};
  const fs::path dir_ = folder_.Root();
};

}  // namespace q470
