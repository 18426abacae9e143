/*
 * Reads the message texts out of C++ sources and out of the handbook's HTML so that both come out
 * in one form. Tokenise turns a source into names, single-character punctuation and decoded string
 * literals. ScanSource finds each ShowError, ShowInfo, Confirm, ShowNote or Infos.push_back call,
 * takes its first argument with FirstArgument and Unwrapped, and joins its literals, putting
 * kPlaceholder for every part filled in at run time. CollectTextConstants has to fill `constants`
 * beforehand, so that a call naming a `name[] = "..."` constant gets that text. HandbookBoxTexts
 * puts kPlaceholder where the handbook has <var>, and both sides finish in NormaliseBoxText.
 */
#include "handbook/box_text_scanner.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <regex>

namespace q470::test {

namespace {

// One token. A Punct is a single character, so "::" arrives as two ":" tokens and a character
// literal as one "'" token. `line` is where the token begins.
struct Token {
  enum Kind { Literal, Name, Punct } kind;
  std::string text;  // a literal's decoded bytes
  int line;
};

std::string Decode(const std::string& body) {
  std::string out;
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i] != '\\' || i + 1 == body.size()) {
      out += body[i];
      continue;
    }
    const char c = body[++i];
    switch (c) {
      case 'r': out += '\r'; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'x': {
        std::size_t end = i + 1;
        while (end < body.size() && std::isxdigit(static_cast<unsigned char>(body[end]))) ++end;
        out += static_cast<char>(std::stoi(body.substr(i + 1, end - i - 1), nullptr, 16));
        // Hex digits run on as far as they go. i is left on the last of them, so the loop's ++i
        // steps past it.
        i = end - 1;
        break;
      }
      default: out += c;
    }
  }
  return out;
}

// C++ tokens without comments and preprocessor lines; adjacent string
// literals are one, as the compiler joins them.
std::vector<Token> Tokenise(const std::string& source) {
  std::vector<Token> tokens;
  int line = 1;
  // lineStart stays true across leading blanks, so an indented # still starts a preprocessor line.
  bool lineStart = true;
  for (std::size_t i = 0; i < source.size();) {
    const char c = source[i];
    if (c == '\n') {
      ++line;
      lineStart = true;
      ++i;
      continue;
    }
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    if (lineStart && c == '#') {  // to the end of the line, continuations included
      while (i < source.size() && !(source[i] == '\n' && source[i - 1] != '\\')) ++i;
      continue;
    }
    lineStart = false;
    if (source.compare(i, 2, "//") == 0) {
      while (i < source.size() && source[i] != '\n') ++i;
      continue;
    }
    if (source.compare(i, 2, "/*") == 0) {
      const std::size_t end = source.find("*/", i + 2);
      const std::size_t stop = end == std::string::npos ? source.size() : end + 2;
      // Newlines inside the comment are counted so that later tokens keep their real line. An
      // unclosed comment runs to the end of the source.
      line +=
          static_cast<int>(std::count(source.begin() + static_cast<std::ptrdiff_t>(i),
                                      source.begin() + static_cast<std::ptrdiff_t>(stop), '\n'));
      i = stop;
      continue;
    }
    if (c == '"' || c == '\'') {
      std::size_t end = i + 1;
      while (end < source.size() && source[end] != c) end += source[end] == '\\' ? 2 : 1;
      const std::string body = source.substr(i + 1, end - i - 1);
      if (c == '"') {
        // An adjacent literal merges into the earlier token, which keeps the earlier line. A
        // comment between the two does not stop the join.
        if (!tokens.empty() && tokens.back().kind == Token::Literal) {
          tokens.back().text += Decode(body);
        } else {
          tokens.push_back({Token::Literal, Decode(body), line});
        }
      } else {
        // A character literal is kept only as a "'" mark, so a quoted '+' or ',' is never read as
        // an operator.
        tokens.push_back({Token::Punct, "'", line});
      }
      i = end + 1;
      continue;
    }
    // Numbers start here too, so 0x10 becomes one Name token.
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
      std::size_t end = i;
      while (end < source.size() &&
             (std::isalnum(static_cast<unsigned char>(source[end])) || source[end] == '_'))
        ++end;
      tokens.push_back({Token::Name, source.substr(i, end - i), line});
      i = end;
      continue;
    }
    tokens.push_back({Token::Punct, std::string(1, c), line});
    ++i;
  }
  return tokens;
}

bool Is(const Token& token, const char* text) {
  // Literals never match, so a quoted "," or "+" inside a message is not taken for punctuation.
  return token.text == text && token.kind != Token::Literal;
}

// The tokens of the argument that starts at `begin` (after the "("), up to
// its top-level "," or the call's ")".
std::vector<Token> FirstArgument(const std::vector<Token>& tokens, std::size_t begin) {
  std::vector<Token> argument;
  // depth counts open brackets of all three kinds, and a closer at depth 0 is the call's own ")".
  // Example: for Confirm(g(x, y), z) it returns g ( x , y ).
  int depth = 0;
  for (std::size_t i = begin; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (t.kind == Token::Punct && (t.text == "(" || t.text == "[" || t.text == "{")) ++depth;
    if (t.kind == Token::Punct && (t.text == ")" || t.text == "]" || t.text == "}")) {
      if (depth == 0) break;
      --depth;
    }
    if (depth == 0 && Is(t, ",")) break;
    argument.push_back(t);
  }
  return argument;
}

// A declaration's parameter ("const std::string& text") rather than a value.
bool IsDeclaration(const std::vector<Token>& argument) {
  // Any const, &, QString or wstring token marks the call as the function's own declaration or
  // definition, which has no text to read.
  for (const Token& t : argument) {
    if (Is(t, "const") || Is(t, "&") || Is(t, "QString") || Is(t, "wstring")) return true;
  }
  return false;
}

// UiText(x), WideText(x) and std::string(x) show x.
std::vector<Token> Unwrapped(std::vector<Token> argument) {
  for (;;) {
    std::size_t name = 0;
    // Skips a leading std::. Example: std::string(UiText("Fehler")) is peeled twice, down to the
    // literal alone.
    while (name + 2 < argument.size() && (Is(argument[name], "std") || Is(argument[name], ":")))
      ++name;
    const bool wrapper = argument.size() >= name + 3 &&
                         (Is(argument[name], "UiText") || Is(argument[name], "WideText") ||
                          Is(argument[name], "string")) &&
                         Is(argument[name + 1], "(") && Is(argument.back(), ")");
    if (!wrapper) return argument;
    argument = std::vector<Token>(argument.begin() + static_cast<std::ptrdiff_t>(name) + 2,
                                  argument.end() - 1);
  }
}

}  // namespace

std::string NormaliseBoxText(const std::string& text) {
  // Each \r becomes a break and each tab a space. Spaces at a line's start or after another space
  // are dropped, and spaces before a break are removed. A break after a break is dropped, so blank
  // lines vanish too. Example: " a \r\n\r\nb\t" gives "a\nb".
  std::string out;
  for (char c : text) {
    if (c == '\r') c = '\n';
    if (c == '\t') c = ' ';
    if (c == ' ' && (out.empty() || out.back() == ' ' || out.back() == '\n')) continue;
    if (c == '\n') {
      while (!out.empty() && out.back() == ' ') out.pop_back();
      if (!out.empty() && out.back() == '\n') continue;  // "\r\n" is one break
    }
    out += c;
  }
  while (!out.empty() && (out.back() == ' ' || out.back() == '\n')) out.pop_back();
  return out;
}

void CollectTextConstants(const std::string& source, TextConstants& constants) {
  const std::vector<Token> tokens = Tokenise(source);
  // Matches a declaration's tail `name[] = "..."`, such as `char kNoPort[] = "..."`. A later
  // definition of the same name replaces the earlier one.
  for (std::size_t i = 0; i + 4 < tokens.size(); ++i) {
    if (tokens[i].kind == Token::Name && Is(tokens[i + 1], "[") && Is(tokens[i + 2], "]") &&
        Is(tokens[i + 3], "=") && tokens[i + 4].kind == Token::Literal) {
      constants[tokens[i].text] = tokens[i + 4].text;
    }
  }
}

void ScanSource(const std::string& name, const std::string& source, const TextConstants& constants,
                const std::vector<std::string>& forwarded, ScanResult& result) {
  const std::vector<Token> tokens = Tokenise(source);
  for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
    std::size_t open = 0;
    if ((Is(tokens[i], "ShowError") || Is(tokens[i], "ShowInfo") || Is(tokens[i], "Confirm") ||
         Is(tokens[i], "ShowNote")) &&
        Is(tokens[i + 1], "(")) {
      // open is the index of the "(" whose first argument is read.
      open = i + 1;
    } else if (Is(tokens[i], "Infos") && i + 3 < tokens.size() && Is(tokens[i + 1], ".") &&
               Is(tokens[i + 2], "push_back") && Is(tokens[i + 3], "(")) {
      open = i + 3;
    } else {
      continue;
    }
    // The location is the source's name and the line of the called name.
    const std::string where = name + ":" + std::to_string(tokens[i].line);
    const std::vector<Token> argument = Unwrapped(FirstArgument(tokens, open + 1));
    // An empty argument, or one that looks like a declaration's parameter, records nothing at all.
    if (argument.empty() || IsDeclaration(argument)) continue;

    // Literals joined by "+": each other part is filled in at run time.
    std::string text;
    // Example: "Datei " + name + " nicht gefunden !" gives "Datei ", then kPlaceholder, then "
    // nicht gefunden !". A literal inside parentheses, as in f("x"), counts as a run-time part,
    // because only depth-0 literals are joined.
    bool anyLiteral = false;
    int depth = 0;
    bool inPart = false;
    for (const Token& t : argument) {
      if (t.kind == Token::Punct && (t.text == "(" || t.text == "[")) ++depth;
      if (t.kind == Token::Punct && (t.text == ")" || t.text == "]")) --depth;
      if (depth == 0 && Is(t, "+")) {
        inPart = false;
        continue;
      }
      if (t.kind == Token::Literal && depth == 0) {
        text += t.text;
        anyLiteral = true;
        inPart = true;
        continue;
      }
      // inPart makes each run of tokens between two "+" a single placeholder, however many tokens
      // it has.
      if (!inPart) text += kPlaceholder;
      inPart = true;
    }
    if (anyLiteral) {
      // An empty text clears a note: no message.
      if (!NormaliseBoxText(text).empty()) result.texts.push_back({NormaliseBoxText(text), where});
      continue;
    }
    // A lone name is looked up among the constants. A name in `forwarded` is passed over without
    // any record.
    if (argument.size() == 1 && argument[0].kind == Token::Name) {
      const auto constant = constants.find(argument[0].text);
      if (constant != constants.end()) {
        result.texts.push_back({NormaliseBoxText(constant->second), where});
        continue;
      }
      if (std::find(forwarded.begin(), forwarded.end(), argument[0].text) != forwarded.end())
        continue;
    }
    std::string shown;
    for (const Token& t : argument) shown += t.text;
    // Anything else is recorded as unreadable, with the argument's token texts run together
    // without spaces.
    result.unreadable.push_back(where + ": " + shown);
  }
}

std::vector<std::string> HandbookBoxTexts(const std::string& html) {
  std::vector<std::string> texts;
  // Only the first <dl class="boxen"> is read. With no </dl>, the rest of the page is taken, since
  // substr clamps the length.
  const std::size_t list = html.find("<dl class=\"boxen\">");
  if (list == std::string::npos) return texts;
  const std::size_t listEnd = html.find("</dl>", list);
  const std::string boxes = html.substr(list, listEnd - list);
  // Each <dt> whose first content is <span class="box"> gives one text, up to the first </span>.
  const std::regex span(R"(<dt>\s*<span class="box">([\s\S]*?)</span>)");
  for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), span);
       it != std::sregex_iterator(); ++it) {
    std::string inner = (*it)[1].str();
    inner = std::regex_replace(inner, std::regex(R"(<var>[\s\S]*?</var>)"),
                               std::string(1, kPlaceholder));
    // Whitespace is collapsed before <br> turns into a break, so only <br> makes a line break,
    // never a newline of the HTML source. The other tags go afterwards, so <br> is not lost with
    // them.
    inner = std::regex_replace(inner, std::regex(R"(\s+)"), " ");
    inner = std::regex_replace(inner, std::regex(R"(<br\s*/?>)"), "\n");
    inner = std::regex_replace(inner, std::regex(R"(<[^>]*>)"), "");
    // &amp; comes last, so "&amp;lt;" ends as "&lt;" and is not decoded twice.
    for (const auto& [entity, character] : {std::pair{"&lt;", "<"},
                                            {"&gt;", ">"},
                                            {"&quot;", "\""},
                                            {"&nbsp;", " "},
                                            {"&amp;", "&"}}) {
      inner = std::regex_replace(inner, std::regex(entity), character);
    }
    texts.push_back(NormaliseBoxText(inner));
  }
  return texts;
}

}  // namespace q470::test
