// std::filesystem paths for the core's file names and back. A name is UTF-8
// on Windows (a path made from a plain std::string would be read in the
// ANSI code page there) and bytes on POSIX, which a UTF-8 path keeps as
// they are.
#pragma once

#include <filesystem>
#include <string>

namespace q470 {

inline std::filesystem::path FsPath(const std::string& name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

inline std::string NameOf(const std::filesystem::path& path) {
  const std::u8string name = path.u8string();
  return std::string(name.begin(), name.end());
}

}  // namespace q470
