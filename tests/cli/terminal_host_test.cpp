// What the CLI shows: one updating progress line on a terminal, only the
// final status otherwise, and boxes as "TITLE: TEXT" on standard error.
#include "cli/terminal_host.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

namespace q470 {
namespace {

// Stands in for a stream: a temporary file the host writes to, read back whole so a test can
// compare exact output.
class Captured {
 public:
  Captured() : file_(std::tmpfile()) {}
  ~Captured() { std::fclose(file_); }
  std::FILE* get() { return file_; }
  std::string Text() {
    // Flushes first so buffered output reaches the file, then rewinds to read from the start.
    std::fflush(file_);
    std::string text;
    std::rewind(file_);
    for (int c; (c = std::fgetc(file_)) != EOF;) text += static_cast<char>(c);
    return text;
  }

 private:
  std::FILE* file_;
};

TEST(TerminalHost, WithoutATerminalPrintsOnlyTheFinalStatus) {
  Captured out, err;
  // Here false means no terminal, so progress lines must not appear in the output at all.
  TerminalHost host(out.get(), err.get(), false, [] {});
  host.SetStatus("Starten");
  host.SetProgress("Messdaten 0", 0, 2);
  host.SetProgress("Messdaten 1", 1, 2);
  host.ShowInfo("Keine Antwort vom KT470");
  host.SetStatus("Fehler");
  host.Finish();
  EXPECT_EQ(out.Text(), "Fehler\n");
  EXPECT_EQ(err.Text(), "Informationen: Keine Antwort vom KT470\n");
}

TEST(TerminalHost, TheReasonOfAnErrorFollowsItsBoxAsAHint) {
  Captured out, err;
  TerminalHost host(out.get(), err.get(), false, [] {});
  host.ShowError("KT470 nicht gefunden", "Die Schnittstelle COM9 gibt es nicht.");
  // With an empty reason no "Hinweis" line follows the box.
  host.ShowError("KT470 nicht gefunden", "");
  EXPECT_EQ(err.Text(),
            "Fehler: KT470 nicht gefunden\nHinweis: Die Schnittstelle COM9 gibt es nicht.\n"
            "Fehler: KT470 nicht gefunden\n");
}

TEST(TerminalHost, OnATerminalShowsCountTotalAndTimeLeftOnOneLine) {
  Captured out, err;
  TerminalHost host(out.get(), err.get(), true, [] {});
  host.SetStatus("Starten");
  host.SetProgress("Messdaten 0", 0, 500);
  // Lets some time pass, so the estimate of time left has elapsed time to scale from 120 of 500.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  host.SetProgress("Messdaten 120", 120, 500);
  host.ShowError("Schreibfehler /x/mess.dat");
  host.SetStatus("Fertig");
  host.Finish();
  const std::string text = out.Text();
  // The box ends the status line before it is printed.
  const std::string progress = "\r\033[KMessdaten 120 / 500, noch etwa ";
  const std::size_t at = text.find(progress);
  ASSERT_NE(at, std::string::npos) << text;
  // Five characters after the prefix: "m:ss" and the newline that ends the line, e.g. "0:01\n".
  const std::string left = text.substr(at + progress.size(), 5);  // "m:ss\n"
  EXPECT_TRUE(left[1] == ':' && left[4] == '\n') << left;
  // "Fertig\n" is seven characters, the last in the output.
  EXPECT_EQ(text.substr(text.size() - 7), "Fertig\n");
  EXPECT_EQ(err.Text(), "Fehler: Schreibfehler /x/mess.dat\n");
}

}  // namespace
}  // namespace q470
