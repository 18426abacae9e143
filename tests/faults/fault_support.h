// The fault tests' case folder: a temporary folder with a private copy of
// the CLI in program/, so that each case has its own ZIVID.txt.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace q470::test {

class CaseFolder : public TempFolder {
 public:
  explicit CaseFolder(const std::string& name)
      : TempFolder("faults-" + name), cli_(InstallProgram("quillon470-cli", Root() / "program")) {}

  const fs::path& Cli() const { return cli_; }
  fs::path Zivid() const { return Root() / "program" / "ZIVID.txt"; }

  // Runs the CLI on this device path with the given parameters.
  ProgramResult RunCli(const std::string& devicePath,
                       const std::vector<std::string>& parameters) const {
    std::vector<std::string> args{"--port", devicePath};
    args.insert(args.end(), parameters.begin(), parameters.end());
    return RunProgram(Cli().string(), args, {}, 30);
  }

 private:
  fs::path cli_;
};

}  // namespace q470::test
