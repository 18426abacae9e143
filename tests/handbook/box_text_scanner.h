// Finds the texts of the message boxes in the program's sources and in the
// handbook, so that a test can hold the two lists against each other.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace q470::test {

// Stands for a part of a box text that the program fills in (a file name,
// a number): `+ fileName +` in the code, <var>Datei</var> in the handbook.
inline constexpr char kPlaceholder = '\x01';

struct BoxText {
  std::string text;   // normalised: see NormaliseBoxText
  std::string where;  // "file:line" in the code
};

struct ScanResult {
  std::vector<BoxText> texts;
  // Calls whose text could not be read (neither literals, a text constant
  // nor a known forwarding): "file:line: argument".
  std::vector<std::string> unreadable;
};

// Lines apart by '\n' (the code's "\r" and the handbook's <br>), runs of
// blanks as one, no blank at a line's ends.
std::string NormaliseBoxText(const std::string& text);

// The text constants a source defines: `kName[] = "..." "...";`.
using TextConstants = std::map<std::string, std::string>;
void CollectTextConstants(const std::string& source, TextConstants& constants);

// The first argument of every call of ShowError, ShowInfo and Confirm, of
// ShowNote (the notes of the archive's dialog), and of every
// Infos.push_back (the command line's boxes, shown later), in
// `source` (the text of the file `name`). String literals joined with `+`
// keep their text, anything else between them becomes kPlaceholder; a
// name of a text constant defined in `constants` ("kName[] = "...";") is
// its text. Declarations are passed over, and so are the names in
// `forwarded` (the hosts passing their own parameter on), also inside
// UiText(...) or WideText(...).
void ScanSource(const std::string& name, const std::string& source, const TextConstants& constants,
                const std::vector<std::string>& forwarded, ScanResult& result);

// The box texts the handbook lists: the <span class="box"> of each <dt>
// in its <dl class="boxen">.
std::vector<std::string> HandbookBoxTexts(const std::string& html);

}  // namespace q470::test
