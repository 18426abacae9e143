#include "app/program_arguments.h"

#include <windows.h>
#include <shellapi.h>

#include "base/wide_text.h"

namespace q470 {

// argv of a narrow main() holds the ANSI code page's version of each
// argument, with "?" for what it cannot show: the wide command line is split
// again, by the same rules.
std::vector<std::string> ProgramArguments(int /*argc*/, char** /*argv*/) {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(Utf8Text(wide[i]));
  LocalFree(wide);
  return arguments;
}

}  // namespace q470
