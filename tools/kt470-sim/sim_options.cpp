/*
 * Turns the simulator's command line into SimOptions. ParseOptions walks argv once and accepts
 * "--name value" or "--name=value". It fills plain fields directly and turns each fault option
 * into a Fault through the small parsers, appending faults in command-line order. It stops at the
 * first error with `error` set, or at help with `error` cleared. --memory is checked only after
 * every argument has been read.
 */
#include "sim_options.h"

namespace kt470sim {

const char* const kUsage =
    "usage: kt470-sim --memory FILE [--measured FILE]... [--link PATH] [--log FILE] [--save FILE]\n"
    "                 [--no-answer CMD[:N]] [--late CMD[:N]:MS] [--refuse CMD[:N]]\n"
    "                 [--stray CMD[:N]:TEXT] [--hangup-after N] [--hangup-mid CMD[:N]]\n"
    "                 [--crlf] [--pace] [--latency MS]\n"
    "A KT470 on a pseudo-terminal; prints the device path on the first line.\n"
    "See tools/kt470-sim/README.md.\n";

namespace {

// Only 1 to 9 decimal digits are accepted, so stoi cannot overflow an int, and signs, spaces and
// empty text are refused; "007" gives 7 and "0" gives 0.
bool ParseCount(const std::string& text, int& value) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  value = std::stoi(text);
  return true;
}

// "CMD" or "CMD:N".
bool ParseCommandOccurrence(const std::string& text, Fault& fault) {
  // rfind lets the command itself hold colons: "A:B:3" gives command "A:B" with occurrence 3.
  const std::size_t colon = text.rfind(':');
  int n = 0;
  // When the text after the last colon is no count, the whole text is the command: "A:x" gives
  // command "A:x", occurrence 1.
  if (colon != std::string::npos && ParseCount(text.substr(colon + 1), n)) {
    fault.command = text.substr(0, colon);
    fault.occurrence = n;
    // "CMD:0" fails, because occurrences count from 1.
    return n >= 1;
  }
  fault.command = text;
  fault.occurrence = 1;
  return true;
}

// "CMD[:N]:MS".
bool ParseLate(const std::string& text, Fault& fault) {
  const std::size_t colon = text.rfind(':');
  // The milliseconds come from the last field and the rest is parsed as CMD[:N]: "R:2:150" gives
  // R, occurrence 2, 150 ms; "R:150" gives R, occurrence 1, 150 ms. Text without a colon fails.
  return colon != std::string::npos && ParseCount(text.substr(colon + 1), fault.milliseconds) &&
         ParseCommandOccurrence(text.substr(0, colon), fault);
}

// "CMD[:N]:TEXT"; TEXT is taken literally and may hold colons.
bool ParseStray(const std::string& text, Fault& fault) {
  // The first colon ends the command, so a command here cannot hold colons.
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  fault.command = text.substr(0, colon);
  std::string rest = text.substr(colon + 1);
  const std::size_t next = rest.find(':');
  int n = 0;
  // "R:2:a:b" gives occurrence 2 and text "a:b". "R:a:b" keeps occurrence 1 with text "a:b". "R:3"
  // has no second colon, so its text is "3".
  if (next != std::string::npos && ParseCount(rest.substr(0, next), n) && n >= 1) {
    fault.occurrence = n;
    rest = rest.substr(next + 1);
  }
  fault.text = rest;
  return true;
}

}  // namespace

// Repeated plain options overwrite each other; --measured and the fault options accumulate.
bool ParseOptions(int argc, char** argv, SimOptions& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string name = argv[i];
    std::string value;
    bool hasValue = false;
    // Only arguments starting with "--" are split, at the first '=': "--log=a=b" gives --log with
    // value "a=b".
    if (const std::size_t eq = name.find('=');
        name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      hasValue = true;
    }
    // Without an inline value, next takes the following argument whatever it looks like: "--log
    // --crlf" names the log file "--crlf".
    const auto next = [&]() -> bool {
      if (hasValue) return true;
      if (i + 1 >= argc) return false;
      value = argv[++i];
      return true;
    };
    const auto bad = [&] {
      error = "bad or missing value for " + name;
      return false;
    };

    if (name == "--help" || name == "-h") {
      error.clear();
      return false;
    } else if (name == "--crlf") {
      options.crlf = true;
    } else if (name == "--pace") {
      options.pace = true;
    } else if (name == "--memory") {
      if (!next()) return bad();
      options.memoryFile = value;
    } else if (name == "--link") {
      if (!next()) return bad();
      options.linkPath = value;
    } else if (name == "--log") {
      if (!next()) return bad();
      options.logFile = value;
    } else if (name == "--save") {
      if (!next()) return bad();
      options.saveFile = value;
    } else if (name == "--measured") {
      if (!next()) return bad();
      options.measuredFiles.push_back(value);
    } else if (name == "--latency") {
      // Zero is accepted; "--hangup-after 0" hangs up at the first request, since no request has
      // been handled yet.
      if (!next() || !ParseCount(value, options.latencyMs)) return bad();
    } else if (name == "--hangup-after") {
      if (!next() || !ParseCount(value, options.hangUpAfter)) return bad();
    } else {
      // Value-initialising sets kind to NoAnswer until a branch chooses one.
      Fault fault{};
      // The value is read before the name is checked, so an unknown option at the end still
      // reports "unknown option" rather than a missing value.
      bool ok = next();
      if (name == "--no-answer") {
        fault.kind = Fault::Kind::NoAnswer;
        ok = ok && ParseCommandOccurrence(value, fault);
      } else if (name == "--refuse") {
        fault.kind = Fault::Kind::Refuse;
        ok = ok && ParseCommandOccurrence(value, fault);
      } else if (name == "--hangup-mid") {
        fault.kind = Fault::Kind::HangUpMid;
        ok = ok && ParseCommandOccurrence(value, fault);
      } else if (name == "--late") {
        fault.kind = Fault::Kind::Late;
        ok = ok && ParseLate(value, fault);
      } else if (name == "--stray") {
        fault.kind = Fault::Kind::Stray;
        ok = ok && ParseStray(value, fault);
      } else {
        error = "unknown option " + name;
        return false;
      }
      if (!ok) return bad();
      options.faults.push_back(fault);
    }
  }
  // This check comes after the loop, so --memory may appear anywhere; "--memory=" also fails here.
  if (options.memoryFile.empty()) {
    error = "--memory FILE is required";
    return false;
  }
  return true;
}

}  // namespace kt470sim
