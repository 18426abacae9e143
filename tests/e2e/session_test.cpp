// The device sessions of tests/e2e/sessions, one case per folder: the real
// quillon470-cli against kt470-sim playing the session's memory; the files
// the run leaves, the program's output and the commands the device received
// are compared byte for byte with what the folder expects. A new session is
// a new folder (sessions/README.md), not new code.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/param_name.h"
#include "support/run_program.h"
#include "support/sim_process.h"
#include "support/temp_folder.h"

namespace q470 {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> SessionNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(test::kSessions))
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct Params {
  std::vector<std::string> cli;
  std::vector<std::string> sim;
  int exitStatus = 0;
  std::string unknown;  // a line the test does not understand
};

Params ReadParams(const fs::path& file) {
  Params params;
  for (const std::string& line : test::ReadLines(file)) {
    std::istringstream words(line);
    std::string key;
    if (!(words >> key) || key.front() == '#') continue;
    std::vector<std::string> values;
    for (std::string word; words >> word;) values.push_back(word);
    if (key == "cli") {
      params.cli = values;
    } else if (key == "sim") {
      params.sim = values;
    } else if (key == "exit" && values.size() == 1) {
      params.exitStatus = std::stoi(values[0]);
    } else {
      params.unknown = line;
    }
  }
  return params;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

// Files under `folder`, as paths relative to it with '/', sorted.
std::vector<std::string> FilesUnder(const fs::path& folder) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      files.push_back(entry.path().lexically_relative(folder).generic_string());
  std::sort(files.begin(), files.end());
  return files;
}

std::string ReadIfThere(const fs::path& file) {
  return fs::exists(file) ? test::ReadFile(file) : "";
}

class Session : public ::testing::TestWithParam<std::string> {};

TEST_P(Session, ReplaysToTheExpectedFilesAndCommands) {
  const fs::path session = test::kSessions / GetParam();
  const Params params = ReadParams(session / "params.txt");
  ASSERT_EQ(params.unknown, "") << "params.txt";
  ASSERT_FALSE(params.cli.empty()) << "params.txt needs a cli line";

  // The program runs from the case's own folder, so ZIVID.txt lands there.
  const test::TempFolder run("session");
  const std::string cli = test::InstallProgram("quillon470-cli", run.Root()).string();
  test::SimProcess sim((session / "memory.txt").string(), params.sim);
  std::vector<std::string> args{"--port", sim.DevicePath()};
  for (const std::string& arg : params.cli)
    args.push_back(Replace(arg, "@RUN@", run.Root().string()));
  const auto r = test::RunProgram(cli, args, {}, 30);

  EXPECT_EQ(r.exitStatus, params.exitStatus) << r.err;
  EXPECT_EQ(r.out, test::ReadFile(session / "stdout.txt"));
  EXPECT_EQ(r.err, ReadIfThere(session / "stderr.txt"));
  EXPECT_EQ(sim.LogText(), test::ReadFile(session / "commands.txt"));

  const std::vector<std::string> expected = FilesUnder(session / "expected");
  for (const std::string& file : expected) {
    EXPECT_EQ(test::ReadFile(run.Root() / file),
              test::WithFetchDate(test::ReadFile(session / "expected" / file)))
        << file;
  }
  std::vector<std::string> left = FilesUnder(run.Root());
  left.erase(std::find(left.begin(), left.end(), "quillon470-cli"));
  EXPECT_EQ(left, expected) << "the run leaves exactly the expected files";
}

INSTANTIATE_TEST_SUITE_P(Sessions, Session, ::testing::ValuesIn(SessionNames()),
                         [](const auto& info) { return test::ParamName(info.param); });

}  // namespace
}  // namespace q470
