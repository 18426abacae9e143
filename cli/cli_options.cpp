/*
 * Turns the CLI's argument vector into a CliOptions in one pass from left to right. Flags set
 * their booleans, and options with a value take it through TakeValue in either the "--name VALUE"
 * or the "--name=VALUE" form. Any argument not starting with "--" is kept in order as a parameter.
 * Parsing stops at the first error, so Error holds only that one message and the arguments after
 * it stay unread. kCliUsage holds the help text and the list of exit statuses.
 */
#include "cli/cli_options.h"

#include "app/command_line.h"

namespace q470 {

const char kCliUsage[] =
    "Aufruf: quillon470-cli [--port PFAD] [--wait SEKUNDEN] [--trace DATEI] [--no-archive]\n"
    "                      [--full] PARAMETER...\n"
    "        quillon470-cli --archive-list\n"
    "        quillon470-cli --from-archive ABBILD|latest /E|/E1|/E2|/E3 DATEI\n"
    "\n"
    "Führt einen Auftrag von Quillon 470 ohne Fenster und ohne Rückfrage aus.\n"
    "\n"
    "Parameter (wie beim Fenster):\n"
    "  /E, /E1    Messdaten holen, Dateityp \"Kompatibel 330 (BimschV,CO)\"\n"
    "  /E2        Messdaten holen, Dateityp \"CSV Typenkennung\"\n"
    "  /E3        Messdaten holen, Dateityp \"ZIV 2000\"\n"
    "  /S, /S1    Kundennummern senden aus einer Datei mit Kundenzeilen\n"
    "  /S3        Kundennummern senden aus einer \"ZIV 2000\"-Datei\n"
    "  DATEI      die Transferdatei (jeder andere Parameter)\n"
    "\n"
    "Optionen:\n"
    "  --port PFAD    Schnittstelle des KT470 statt der Suche nach dem USB-Adapter,\n"
    "                 z. B. /dev/ttyUSB0 oder unter Windows COM5 (wie die\n"
    "                 Umgebungsvariable KT470_PORT, hat Vorrang)\n"
    "  --wait SEKUNDEN\n"
    "                 bis zu SEKUNDEN (höchstens 86400) warten, dass das KT470\n"
    "                 eingesteckt wird (auch auf die Schnittstelle von --port oder\n"
    "                 KT470_PORT); der Auftrag beginnt, sobald sie da ist\n"
    "  --trace DATEI  jedes gesendete und empfangene Byte mit Zeitstempel protokollieren\n"
    "  --no-archive   kein Abbild des Abrufs im Archiv ablegen\n"
    "  --full         alle Messdaten vom KT470 lesen, auch die, die das neueste Abbild\n"
    "                 im Archiv schon hat (sonst liest ein wiederholter Abruf nur die\n"
    "                 neuen)\n"
    "  --archive-list die Abbilder im Archiv, das neueste zuerst: Zeitpunkt, Gerät,\n"
    "                 Messdaten, Kunden, Pfad (durch Tabulatoren getrennt)\n"
    "  --from-archive ABBILD|latest\n"
    "                 die Transferdatei aus einem Abbild (latest: dem neuesten) so\n"
    "                 schreiben, wie der Abruf an jenem Tag sie geschrieben hätte;\n"
    "                 ohne KT470 und ohne ZIVID.txt\n"
    "  --help         diese Hilfe\n"
    "  --version      die Version\n"
    "\n"
    "Exit-Status: 0 Fertig, 1 keine Antwort vom KT470, 2 Verbindung nicht möglich,\n"
    "3 Datei nicht lesbar oder nicht schreibbar, 4 KT470 hat abgelehnt (einen Kunden,\n"
    "das Löschen der Kundennummern oder das Lesen der Messdaten), 64 kein Auftrag.\n";

namespace {

// "--name VALUE" or "--name=VALUE"; false when the value is missing.
bool TakeValue(const std::vector<std::string>& args, std::size_t& i, const std::string& name,
               std::string& value) {
  const std::string& arg = args[i];
  // The "=" form is taken only when the argument is longer than the name and begins with name plus
  // "=". For example, "--port=/dev/ttyUSB0" gives "/dev/ttyUSB0" without moving i, while "--port="
  // gives an empty value and so false.
  if (arg.size() > name.size() && arg.compare(0, name.size() + 1, name + "=") == 0) {
    value = arg.substr(name.size() + 1);
    return !value.empty();
  }
  // Otherwise the next argument is the value, even one starting with "--", and i moves onto it so
  // the caller's loop skips it. With nothing left, i stays put and the result is false.
  if (i + 1 >= args.size()) return false;
  value = args[++i];
  return !value.empty();
}

bool Names(const std::string& arg, const std::string& name) {
  // Matches the bare option or its "=" form only. A longer name sharing the prefix, such as
  // "--portx", does not match "--port" and ends as an unknown option.
  return arg == name || arg.rfind(name + "=", 0) == 0;
}

}  // namespace

CliOptions ParseCliOptions(const std::vector<std::string>& args) {
  CliOptions options;
  bool onlyParameters = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // After "--" every argument is a parameter, even one beginning with "--". A single "-", "/E3"
    // or a file name is always a parameter.
    if (onlyParameters || arg.rfind("--", 0) != 0) {
      options.Parameters.push_back(arg);
    } else if (arg == "--") {
      // The "--" itself is not kept among the parameters.
      onlyParameters = true;
    } else if (arg == "--help") {
      options.Help = true;
    } else if (arg == "--version") {
      options.Version = true;
    } else if (arg == "--no-archive") {
      options.NoArchive = true;
    } else if (arg == "--full") {
      options.Full = true;
    } else if (arg == "--archive-list") {
      options.ArchiveList = true;
    } else if (Names(arg, "--from-archive")) {
      if (!TakeValue(args, i, "--from-archive", options.FromArchive))
        options.Error = "--from-archive braucht ein Abbild oder latest";
    } else if (Names(arg, "--port")) {
      if (!TakeValue(args, i, "--port", options.PortPath))
        options.Error = "--port braucht einen Pfad";
    } else if (Names(arg, "--wait")) {
      std::string seconds;
      // A missing or empty value and any text that ParseWaitSeconds rejects all end in the same
      // error. The range named in the message comes from ParseWaitSeconds, not from a check here.
      const std::optional<std::chrono::seconds> wait =
          TakeValue(args, i, "--wait", seconds) ? ParseWaitSeconds(seconds) : std::nullopt;
      if (wait) {
        options.PortWait = *wait;
      } else {
        options.Error = "--wait braucht Sekunden von 0 bis 86400";
      }
    } else if (Names(arg, "--trace")) {
      if (!TakeValue(args, i, "--trace", options.TracePath))
        options.Error = "--trace braucht eine Datei";
    } else {
      // Flags are compared whole, so "--help=x" or "--full=1" also ends up here.
      options.Error = "unbekannte Option " + arg;
    }
    // Stopping here leaves the options parsed so far in place, but the caller must check Error
    // before using them.
    if (!options.Error.empty()) break;
  }
  return options;
}

}  // namespace q470
