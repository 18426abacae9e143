/*
 * Carries out the CLI host's output: status and progress go to standard output, boxes to standard
 * error. On a terminal each status rewrites one line in place, and lineOpen_ records that this
 * line has no newline yet, so Box and Finish end it before other text follows. Off a terminal only
 * wait statuses are printed as they come, and the last status at Finish. SetProgress takes the
 * first word of its text as the phase and restarts the clock when that word changes; TimeLeft
 * estimates from that clock. Finish is called once the job is over.
 */
#include "cli/terminal_host.h"

namespace q470 {

TerminalHost::TerminalHost(std::FILE* out, std::FILE* err, bool outIsTerminal,
                           std::function<void()> onTick)
    : out_(out), err_(err), terminal_(outIsTerminal), waiter_(std::move(onTick)) {}

void TerminalHost::SetStatus(const std::string& text) {
  status_ = text;
  if (terminal_) ShowLine(text);
}

void TerminalHost::SetWaitStatus(const std::string& text) {
  if (terminal_) {
    SetStatus(text);
    return;
  }
  std::fprintf(out_, "%s\n", text.c_str());
  std::fflush(out_);
}

void TerminalHost::SetProgress(const std::string& text, long done, long total) {
  status_ = text;
  if (!terminal_) return;
  // With no space, find gives npos and the whole text is the phase word.
  const std::string word = text.substr(0, text.find(' '));
  if (word != phase_) {
    phase_ = word;
    phaseStart_ = std::chrono::steady_clock::now();
  }
  // Without a total there is no count to show, so the text is shown as given.
  if (total <= 0) {
    ShowLine(text);
    return;
  }
  ShowLine(word + " " + std::to_string(done) + " / " + std::to_string(total) +
           TimeLeft(done, total));
}

// From the pace of this phase so far; nothing until there is a pace to go by.
std::string TerminalHost::TimeLeft(long done, long total) {
  // No estimate before the first unit is done (it would divide by zero) or once nothing is left.
  if (done <= 0 || done >= total) return "";
  const auto elapsed = std::chrono::steady_clock::now() - phaseStart_;
  // Elapsed time scaled by remaining over done: 30 s for 100 of 400 gives 30 × 300 / 100 = 90 s,
  // shown as ", noch etwa 1:30".
  const double seconds = std::chrono::duration<double>(elapsed).count() * (total - done) / done;
  const long whole = static_cast<long>(seconds + 0.5);
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, ", noch etwa %ld:%02ld", whole / 60, whole % 60);
  return buffer;
}

void TerminalHost::ShowLine(const std::string& line) {
  // Carriage return and erase-to-end keep it on one updating line.
  std::fprintf(out_, "\r\033[K%s", line.c_str());
  std::fflush(out_);
  lineOpen_ = true;
}

void TerminalHost::Box(const char* title, const std::string& text) {
  // Ends the open status line first, so that the box does not land behind it on the same screen
  // line.
  if (lineOpen_) {
    std::fputc('\n', out_);
    std::fflush(out_);
    lineOpen_ = false;
  }
  std::fprintf(err_, "%s: %s\n", title, text.c_str());
  std::fflush(err_);
}

void TerminalHost::ErrorBoxWithReason(const std::string& text, const std::string& reason) {
  Box("Fehler", text);
  if (reason.empty()) return;
  std::fprintf(err_, "Hinweis: %s\n", reason.c_str());
  std::fflush(err_);
}

void TerminalHost::Finish() {
  if (terminal_) {
    if (lineOpen_) {
      // Replaces the count and time left with the plain last status before the newline.
      ShowLine(status_);
      std::fputc('\n', out_);
    }
  } else if (!status_.empty()) {
    std::fprintf(out_, "%s\n", status_.c_str());
  }
  lineOpen_ = false;
  std::fflush(out_);
}

}  // namespace q470
