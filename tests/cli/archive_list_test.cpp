// The archive's names and the CLI's list of it: names that sort by time and
// carry no byte of the device that a file name must not hold, images told
// apart from other files, and device text that cannot steer a terminal.
#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/archive.h"
#include "cli/archive_list.h"
#include "export/device_image_file.h"
#include "support/archived_images.h"
#include "support/temp_folder.h"

namespace q470 {
namespace {

DeviceImage ImageOf(const std::string& zivIdent, int second = 22) {
  DeviceImage image;
  image.Fetched = FetchTime{Date{2024, 5, 7}, 4, 3, second};
  image.ZivIdent = zivIdent;
  image.Identification = "KT470";
  return image;
}

TEST(ArchiveNames, TimeFirstThenTheZivIdentAsLettersAndDigits) {
  const struct {
    std::string zivIdent;
    std::string name;
  } cases[] = {
      {"ZIV4711", "20240507-040322-ZIV4711.kt470.txt"},
      {"ZIV-KT470 0012345  ", "20240507-040322-ZIV_KT470_0012345.kt470.txt"},
      {"../../etc/passwd", "20240507-040322-etc_passwd.kt470.txt"},
      {"C:\\daten\\x\r\n\xF6", "20240507-040322-C_daten_x.kt470.txt"},
      {"", "20240507-040322-Nicht_vorhanden.kt470.txt"},
      {"\\", "20240507-040322-Nicht_vorhanden.kt470.txt"},
      {std::string(40, 'A'), "20240507-040322-" + std::string(32, 'A') + ".kt470.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(ImageFileName(ImageOf(c.zivIdent)), c.name);
}

TEST(ArchiveNames, ASecondImageInTheSameSecondGetsANameOfItsOwnThatSortsAfter) {
  const test::TempFolder folder("archive");
  std::vector<std::string> written;
  for (int i = 0; i < 3; ++i) {
    std::string path;
    ASSERT_TRUE(test::ArchiveImage(folder.Folder(), ImageOf("ZIV"), path));
    written.push_back(path);
  }
  const std::string stem = folder.Folder() + "20240507-040322-ZIV";
  EXPECT_EQ(written, (std::vector<std::string>{stem + ".kt470.txt", stem + "~02.kt470.txt",
                                               stem + "~03.kt470.txt"}));
  EXPECT_EQ(ArchivedImages(folder.Folder()),
            (std::vector<std::string>{written[2], written[1], written[0]}));
}

TEST(ArchiveNames, OnlyImagesAreListedAndDeleted) {
  const test::TempFolder folder("archive");
  for (const char* other : {"notes.txt", "20240507-040322.kt470.txt", "2024050-7040322-Z.kt470.txt",
                            "20240507-040322-ZIV.kt470.txt.tmp", ".q470-abcdefgh.tmp"})
    folder.Write(other, "x");
  std::string path;
  ASSERT_TRUE(test::ArchiveImage(folder.Folder(), ImageOf("ZIV", 1), path));
  ASSERT_TRUE(test::ArchiveImage(folder.Folder(), ImageOf("ZIV", 2), path, 1));
  EXPECT_EQ(ArchivedImages(folder.Folder()), (std::vector<std::string>{path}));
  EXPECT_EQ(folder.Names().size(), 6u);  // the five others and the newest image
}

// Images written while the clock ran a year ahead carry later names and
// times than any written since: the new image is still the newest, taken
// as "latest", and never the one the pruning deletes.
TEST(ArchiveNames, AClockThatOnceRanAheadNeverCostsTheNewImage) {
  const test::TempFolder folder("archive");
  std::vector<std::string> ahead;
  for (int second = 1; second <= 3; ++second) {
    DeviceImage image = ImageOf("ZIV", second);
    image.Fetched.Day.Year = 2099;
    std::string path;
    ASSERT_TRUE(test::ArchiveImage(folder.Folder(), image, path));
    std::filesystem::last_write_time(
        path, std::filesystem::file_time_type::clock::now() + std::chrono::hours(24 * 365));
    ahead.push_back(path);
  }
  std::string path;
  ASSERT_TRUE(test::ArchiveImage(folder.Folder(), ImageOf("ZIV"), path, 3));
  EXPECT_EQ(ArchivedImages(folder.Folder()), (std::vector<std::string>{path, ahead[2], ahead[1]}));
}

// A killed program leaves its temporary files (whole images) behind:
// opening the archive removes those older than a day, and only those.
TEST(ArchiveFolder, TemporaryFilesOlderThanADayAreRemovedWhenItOpens) {
  const std::string folder = MakeArchiveFolder();
  ASSERT_FALSE(folder.empty());
  const auto dayAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(25);
  const struct {
    std::string name;
    bool old;
    bool kept;
  } cases[] = {
      {".q470-abcdefgh.tmp", true, false},
      {".q470-ijklmnop.tmp", false, true},
      {"notes.tmp", true, true},
      {"20240507-040322-ZIV.kt470.txt", true, true},
  };
  for (const auto& c : cases) {
    std::ofstream(folder + c.name) << "x";
    if (c.old) std::filesystem::last_write_time(folder + c.name, dayAgo);
  }
  ASSERT_EQ(MakeArchiveFolder(), folder);
  for (const auto& c : cases) {
    EXPECT_EQ(std::filesystem::exists(folder + c.name), c.kept) << c.name;
    std::filesystem::remove(folder + c.name);
  }
}

// Exactly the names the archive writes are images: a user's own file named
// almost like one is never listed, so never taken as the newest nor deleted.
TEST(ArchiveNames, ExactlyTheNamesTheArchiveWritesAreImages) {
  const struct {
    std::string name;
    bool image;
  } cases[] = {
      {"20240507-040322-ZIV4711.kt470.txt", true},
      {"20240507-040322-ZIV_KT470_0012345.kt470.txt", true},
      {"20240507-040322-Nicht_vorhanden.kt470.txt", true},
      {"20240507-040322-Z.kt470.txt", true},
      {"20240507-040322-" + std::string(32, 'A') + ".kt470.txt", true},
      {"20240507-040322-ZIV~02.kt470.txt", true},
      {"20240507-040322-ZIV~99.kt470.txt", true},
      {"20240507-040322_Kopie.kt470.txt", false},
      {"20240507-040322-Kopie (2).kt470.txt", false},
      {"20240507-040322-ZIV - Kopie.kt470.txt", false},
      {"20240507-040322-ZIV (1).kt470.txt", false},
      {"20240507-040322-ZIV-Kopie.kt470.txt", false},
      {"20240507-040322-ZIV.Kopie.kt470.txt", false},
      {"20240507-040322-ZIV~1.kt470.txt", false},
      {"20240507-040322-ZIV~01.kt470.txt", false},
      {"20240507-040322-ZIV~100.kt470.txt", false},
      {"20240507-040322-ZIV~ab.kt470.txt", false},
      {"20240507-040322-ZIV~02~02.kt470.txt", false},
      {"20240507-040322-~02.kt470.txt", false},
      {"20240507-040322-.kt470.txt", false},
      {"20240507-040322-_ZIV.kt470.txt", false},
      {"20240507-040322-ZIV_.kt470.txt", false},
      {"20240507-040322-ZIV__4711.kt470.txt", false},
      {"20240507-040322-Heiz\xC3\xB6l.kt470.txt", false},
      {"20240507-040322-" + std::string(33, 'A') + ".kt470.txt", false},
      {"20240507-040322-ZIV.KT470.TXT", false},
      {"20240507-040322-ZIV.kt470.txt~", false},
      {"20240507-040322.kt470.txt", false},
      {"2024050-7040322-Z.kt470.txt", false},
      {"2024O507-040322-ZIV.kt470.txt", false},
      {"20240507 040322-ZIV.kt470.txt", false},
      {"Kopie von 20240507-040322-ZIV.kt470.txt", false},
  };
  const test::TempFolder folder("archive");
  std::vector<std::string> images;
  // All written in the same moment, so that the names alone order them (a
  // clock tick between two writes would order those two by time).
  const auto written = std::filesystem::file_time_type::clock::now();
  for (const auto& c : cases) {
    folder.Write(c.name, "x");
    std::filesystem::last_write_time(std::filesystem::path(folder.Folder() + c.name), written);
    if (c.image) images.push_back(folder.Folder() + c.name);
  }
  std::sort(images.rbegin(), images.rend());
  EXPECT_EQ(ArchivedImages(folder.Folder()), images);
}

TEST(ArchiveList, DeviceTextIsShownAsUtf8WithoutControlBytes) {
  const struct {
    std::string device;
    std::string shown;
  } cases[] = {
      {"KT470 V2.10", "KT470 V2.10"},
      {"Heiz\xF6l \x80", "Heiz\xC3\xB6l \xE2\x82\xAC"},
      {"a\tb\x1B[2Jc\r\n", "a?b?[2Jc??"},
      {std::string("x\0y", 3), "x?y"},
      {"\x81\x7F", "??"},
  };
  for (const auto& c : cases) EXPECT_EQ(TerminalText(c.device), c.shown) << c.device;
}

// Code page 1252 at 0x80..0x9F, byte by byte against the published chart: a
// swapped en dash (0x96) and em dash (0x97) would pass every other test. The
// five bytes the code page leaves undefined are shown as "?".
TEST(ArchiveList, CodePage1252HighControlsAreTheChartsCharacters) {
  const char* const chart[32] = {
      "\u20AC", "?",      "\u201A", "\u0192", "\u201E", "\u2026", "\u2020", "\u2021",
      "\u02C6", "\u2030", "\u0160", "\u2039", "\u0152", "?",      "\u017D", "?",
      "?",      "\u2018", "\u2019", "\u201C", "\u201D", "\u2022", "\u2013", "\u2014",
      "\u02DC", "\u2122", "\u0161", "\u203A", "\u0153", "?",      "\u017E", "\u0178",
  };
  for (int byte = 0x80; byte <= 0x9F; ++byte) {
    EXPECT_EQ(TerminalText(std::string(1, static_cast<char>(byte))), chart[byte - 0x80])
        << "byte 0x" << std::hex << byte;
  }
}

TEST(ArchiveList, ADamagedImageIsNamedOnStandardError) {
  const test::TempFolder folder("archive");
  std::string good;
  ASSERT_TRUE(test::ArchiveImage(folder.Folder(), ImageOf("ZIV", 1), good));
  const std::string damaged = folder.Write("20240507-040323-ZIV.kt470.txt", "record x\r\n");
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  ASSERT_TRUE(out != nullptr && err != nullptr);
  EXPECT_FALSE(PrintArchiveList(out, err, ListArchive(folder.Folder())));
  auto text = [](std::FILE* f) {
    std::rewind(f);
    std::string s;
    for (int c; (c = std::fgetc(f)) != EOF;) s += static_cast<char>(c);
    std::fclose(f);
    return s;
  };
  EXPECT_EQ(text(out), "2024-05-07 04:03:01\tKT470\t0\t0\t" + good + "\n");
  EXPECT_EQ(text(err), "Fehler: Lesefehler " + damaged + "\n");
}

}  // namespace
}  // namespace q470
