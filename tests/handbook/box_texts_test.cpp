// Every message box the program can show, and every note of the archive's
// dialog, is in the handbook's list of messages, and the list names none
// the program no longer has.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "handbook/box_text_scanner.h"

namespace q470::test {
namespace {

// The root of the source tree: the program's folders, the handbook and the names in failure
// messages are all taken from here.
const std::filesystem::path kSource = Q470_SOURCE_DIR;
// The folders of the program: each layer's CMakeLists.txt makes it with
// quillon_layer, so a new layer is scanned too (the tests and tools are none).
bool IsProgramFolder(const std::filesystem::path& folder) {
  // A folder without a CMakeLists.txt opens no stream, reads as an empty text and so counts as no
  // program folder.
  std::ifstream cmake(folder / "CMakeLists.txt");
  const std::string text((std::istreambuf_iterator<char>(cmake)), std::istreambuf_iterator<char>());
  return text.find("quillon_layer(") != std::string::npos;
}
// The hosts and boxes pass on the text they were given ("text"); the
// command line shows the texts it gathered in Infos ("info").
const std::vector<std::string> kForwarded = {"text", "info"};

// Read in binary, so the scanner sees the bytes as they are; a file that cannot be opened gives an
// empty text.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::filesystem::path> ProgramSources() {
  std::vector<std::filesystem::path> files;
  // Only the root's direct subfolders are tested; inside a program folder every .cpp and .h at any
  // depth is taken.
  for (const auto& folder : std::filesystem::directory_iterator(kSource)) {
    if (!folder.is_directory() || !IsProgramFolder(folder.path())) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path())) {
      const std::string extension = entry.path().extension().string();
      if (extension == ".cpp" || extension == ".h") files.push_back(entry.path());
    }
  }
  // The walk's order depends on the file system; sorting makes the order of the found texts and of
  // the failures the same in each run.
  std::sort(files.begin(), files.end());
  return files;
}

ScanResult ScanProgram() {
  const std::vector<std::filesystem::path> files = ProgramSources();
  TextConstants constants;
  // All files give their text constants before any is scanned, so a call may use a constant
  // defined in another file, whichever of the two sorts first.
  for (const auto& file : files) CollectTextConstants(ReadFile(file), constants);
  ScanResult result;
  for (const auto& file : files) {
    // The name is relative to the root with forward slashes, so a BoxText's where reads like
    // "x/y.cpp:12" on every platform.
    ScanSource(std::filesystem::relative(file, kSource).generic_string(), ReadFile(file), constants,
               kForwarded, result);
  }
  return result;
}

// "Schreibfehler <…>" as a person reads it in a failure message.
std::string Shown(std::string text) {
  // Turns a text back into the handbook's way of writing it: "Datei \x01 fehlt\nNeu ?" is shown as
  // "Datei <…> fehlt<br>Neu ?".
  std::string out;
  for (char c : text) {
    if (c == kPlaceholder) {
      out += "<…>";
    } else if (c == '\n') {
      out += "<br>";
    } else {
      out += c;
    }
  }
  return out;
}

TEST(HandbookBoxTexts, EveryBoxOfTheProgramIsInTheHandbookAndNoOther) {
  const ScanResult program = ScanProgram();
  // Each unreadable call fails on its own but the test goes on, so one run lists them all together
  // with the comparisons below.
  for (const std::string& call : program.unreadable) {
    ADD_FAILURE() << "a box whose text the test cannot read (write it as literals joined "
                     "with +, or as a text constant): "
                  << call;
  }
  // The program has boxes, and the scan finds the ones known to be there.
  ASSERT_GE(program.texts.size(), 12u);

  const std::vector<std::string> listed =
      HandbookBoxTexts(ReadFile(kSource / "docs/handbook/handbuch.html"));
  // The set drops repeats, so a list of 20 entries with one named twice gives a set of 19 and the
  // sizes differ.
  const std::set<std::string> inHandbook(listed.begin(), listed.end());
  EXPECT_EQ(inHandbook.size(), listed.size()) << "the handbook lists a box twice";

  std::set<std::string> inProgram;
  // The same text from several calls counts once in inProgram, but each call failing the handbook
  // check is reported with its own place.
  for (const BoxText& box : program.texts) {
    inProgram.insert(box.text);
    EXPECT_TRUE(inHandbook.count(box.text))
        << box.where << ": the box \"" << Shown(box.text)
        << "\" is not in the handbook's list (docs/handbook/handbuch.html, "
           "<dl class=\"boxen\">); add it with its cause and remedy";
  }
  // The reverse check: a handbook entry that no scanned call produces fails here.
  for (const std::string& text : listed) {
    EXPECT_TRUE(inProgram.count(text))
        << "the handbook lists \"" << Shown(text) << "\", which the program never shows";
  }
}

// The scanner on small sources: what it must find, and what it must leave.
struct ScanCase {
  // Becomes the case's test name through the lambda below, so it may hold only letters, digits and
  // underscores.
  const char* name;
  const char* source;
  std::vector<std::string> texts;  // '\x01' for a part filled in
  std::vector<std::string> unreadable;
};

class BoxTextScan : public testing::TestWithParam<ScanCase> {};

// Runs the same two steps as ScanProgram on one source called "x.cpp", so every place found is on
// "x.cpp:LINE".
TEST_P(BoxTextScan, FindsTheTexts) {
  const ScanCase& c = GetParam();
  TextConstants constants;
  CollectTextConstants(c.source, constants);
  ScanResult result;
  ScanSource("x.cpp", c.source, constants, kForwarded, result);
  std::vector<std::string> texts;
  for (const BoxText& box : result.texts) texts.push_back(box.text);
  EXPECT_EQ(texts, c.texts);
  EXPECT_EQ(result.unreadable, c.unreadable);
}

// In joined_with_a_name the literals "Datei " and " nicht gefunden !" keep their blanks and
// fileName becomes the one placeholder between them; in a_note_of_a_dialog the empty ShowNote("")
// and the declaration add no text, so one text is expected.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoxTextScan,
    testing::Values(
        ScanCase{"literal",
                 R"(host.ShowError("KT470 nicht gefunden", ExitStatus::LinkFailed);)",
                 {"KT470 nicht gefunden"},
                 {}},
        ScanCase{"joined_with_a_name",
                 R"(host.ShowError("Datei " + fileName + " nicht gefunden !", why);)",
                 {"Datei \x01 nicht gefunden !"},
                 {}},
        ScanCase{"joined_with_an_expression",
                 R"(host.ShowError("Lesefehler " + (a.empty() ? b : a), why);
                    link.ShowError("COM" + std::to_string(n), why);)",
                 {"Lesefehler \x01", "COM\x01"},
                 {}},
        ScanCase{"adjacent_literals_and_a_reason",
                 "host.ShowInfo(\"Keine \"\n \"Antwort\", reason(\"x\"), why);",
                 {"Keine Antwort"},
                 {}},
        ScanCase{"a_text_constant_with_lines",
                 "inline constexpr char kAsk[] = \"Senden ?\\r\" \"ACHTUNG : \\r\" \"weg !\";\n"
                 "if (!host_.Confirm(kAsk)) return;",
                 {"Senden ?\nACHTUNG :\nweg !"},
                 {}},
        ScanCase{"a_note_of_a_dialog",
                 R"(face_.ShowNote("Aus (" + place + ").\rEin so.");
                    face_.ShowNote("");
                    void ShowNote(const std::string& text) override;)",
                 {"Aus (\x01).\nEin so."},
                 {}},
        ScanCase{"gathered_for_later",
                 R"(result.Infos.push_back("Parameter " + upper + " nicht bekannt");)",
                 {"Parameter \x01 nicht bekannt"},
                 {}},
        ScanCase{"declarations_and_forwardings_pass",
                 R"(void ShowError(const std::string& text, ExitStatus why);
                    bool Confirm(const std::string&) override { return false; }
                    Funcs::ShowError(UiText(text), window_);
                    for (const auto& info : infos) host.ShowInfo(info, ExitStatus::Ok);)",
                 {},
                 {}},
        ScanCase{"comments_and_includes_are_no_calls",
                 "#include \"ShowError(\\\"x\\\")\"\n// ShowError(\"old\")\n/* Confirm(\"no\") */",
                 {},
                 {}},
        ScanCase{"a_text_it_cannot_read_is_reported",
                 R"(const std::string message = Build(); host.ShowError(message, why);)",
                 {},
                 {"x.cpp:1: message"}}),
    [](const testing::TestParamInfo<ScanCase>& info) { return std::string(info.param.name); });

TEST(HandbookBoxTexts, ReadsTheHandbooksList) {
  // The span before the list is not read; <var>Datei</var> becomes the placeholder, &amp; becomes
  // &, the line break with its indent becomes one blank, <br> becomes a new line, and the art span
  // after the box is left out.
  const std::string html = R"(<p><span class="box">not in the list</span></p>
<dl class="boxen">
  <dt><span class="box">Schreibfehler <var>Datei</var></span> <span class="art">– Fehler</span></dt>
  <dd>Ursache …</dd>
  <dt><span class="box">Senden ?<br>ACHTUNG : A &amp; B
    im Gerät<br>weg !</span></dt>
</dl>)";
  EXPECT_EQ(HandbookBoxTexts(html),
            (std::vector<std::string>{"Schreibfehler \x01",
                                      "Senden ?\nACHTUNG : A & B im Gerät\nweg !"}));
}

}  // namespace
}  // namespace q470::test
