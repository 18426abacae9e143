// The handbook's pictures: each one the page shows is there, is a PNG of the
// size the page gives it, and ships in the Windows installer; none lies
// unused.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace q470::test {
namespace {

const std::filesystem::path kHandbook = std::filesystem::path(Q470_SOURCE_DIR) / "docs/handbook";

// Gives an empty text for a missing file, which the size check below then reports.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Picture {
  std::string source;  // "handbuch-bilder/x.png"
  long width, height;
};

// Reads the four bytes from position at, highest first, e.g. 00 00 02 80 gives 640; the caller
// must make sure at + 4 is within bytes.
std::uint32_t BigEndian(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

TEST(HandbookPictures, EachIsAPngOfTheSizeThePageGivesAndShipsEverywhere) {
  const std::string html = ReadFile(kHandbook / "handbuch.html");
  // Only an <img> whose src, width and height come first and in this order is matched; any other
  // is caught by the count further down.
  const std::regex image(R"re(<img src="([^"]+)" width="(\d+)" height="(\d+)")re");
  std::set<std::string> shown;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), image);
       it != std::sregex_iterator(); ++it) {
    const Picture picture{(*it)[1].str(), std::stol((*it)[2].str()), std::stol((*it)[3].str())};
    shown.insert(picture.source);
    const std::string png = ReadFile(kHandbook / picture.source);
    // 24 bytes hold the signature (8), the IHDR chunk's length (4) and type (4), the width (4) and
    // the height (4); the assert also keeps BigEndian within the string.
    ASSERT_GE(png.size(), 24u) << picture.source << " is missing or empty";
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << picture.source;
    EXPECT_EQ(png.substr(12, 4), "IHDR") << picture.source;
    EXPECT_EQ(BigEndian(png, 16), static_cast<std::uint32_t>(picture.width)) << picture.source;
    EXPECT_EQ(BigEndian(png, 20), static_cast<std::uint32_t>(picture.height)) << picture.source;
  }
  // Every <img> names its size (the page does not jump while it loads).
  const std::regex anyImage("<img ");
  // Counts every "<img " in the page against the pictures matched with their size.
  const std::ptrdiff_t imgTags = std::distance(
      std::sregex_iterator(html.begin(), html.end(), anyImage), std::sregex_iterator());
  EXPECT_EQ(static_cast<std::size_t>(imgTags), shown.size()) << "an <img> without width and height";
  EXPECT_GE(shown.size(), 4u);

  const std::string installer =
      ReadFile(std::filesystem::path(Q470_SOURCE_DIR) / "packaging/windows/quillon470.wxs");
  std::set<std::string> inFolder;
  for (const auto& entry : std::filesystem::directory_iterator(kHandbook / "handbuch-bilder")) {
    const std::string source = "handbuch-bilder/" + entry.path().filename().string();
    inFolder.insert(source);
    EXPECT_TRUE(shown.count(source)) << source << " is not shown in the handbook";
    // The installer must name the picture exactly as Source="handbuch-bilder/x.png".
    EXPECT_NE(installer.find("Source=\"" + source + "\""), std::string::npos)
        << source << " is not in the Windows installer (packaging/windows/quillon470.wxs)";
  }
  // The other way round: a shown picture must lie in handbuch-bilder, not elsewhere under the
  // handbook.
  for (const std::string& source : shown) EXPECT_TRUE(inFolder.count(source)) << source;
}

}  // namespace
}  // namespace q470::test
