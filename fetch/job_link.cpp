/*
 * Turns what the device link reports into the job's boxes and exit status through FirstFailure.
 * Open maps each opening end to its message, Ask reports a missing reply, and OpenExchange makes
 * the two opening requests through whatever Requester it is given.
 */
#include "fetch/job_link.h"

namespace q470 {

bool JobLink::Open() {
  const LinkOpening opening = link_.OpenLink();
  // Every opening end that is not Opened shows its box and gives ExitStatus::LinkFailed.
  switch (opening.End) {
    case OpenEnd::Opened: return true;
    case OpenEnd::NoPort:
      failure_.ShowError("KT470 USB Treiber nicht installiert !", opening.Reason,
                         ExitStatus::LinkFailed);
      return false;
    case OpenEnd::NotOpened:
      failure_.ShowError("KT470 nicht gefunden", opening.Reason, ExitStatus::LinkFailed);
      return false;
    case OpenEnd::NotConfigured:
      failure_.ShowError(
          "Fehler beim Initialisieren der Schnittstelle COM" + std::to_string(link_.PortNumber),
          ExitStatus::LinkFailed);
      return false;
  }
  // Reached only with a value that none of the cases names.
  return false;
}

Answer JobLink::Ask(const std::string& command) {
  Answer answer = link_.SendRequest(command);
  // NotSent: the request that failed the link has said so already.
  if (!answer.Complete() && answer.End != AnswerEnd::NotSent) {
    failure_.ShowInfo("Keine Antwort vom KT470", ExitStatus::NoAnswer);
  }
  return answer;
}

Answer JobLink::OpenExchange(const Requester& ask) {
  // Dropped first, so that the first reply read belongs to the "R004" request.
  link_.PurgeInput();
  Answer identification = ask(command::Identification());
  if (!identification.Complete()) return identification;
  const Answer ready = ask(command::Ready());
  // A failed "R002" hands back its end with no text, so the caller sees an incomplete answer even
  // though the identification arrived.
  if (!ready.Complete()) return Answer{ready.End, std::string()};
  return identification;
}

}  // namespace q470
