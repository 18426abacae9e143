#include "send/send_job.h"

#include <vector>

#include "export/scan.h"
#include "send/customer_file.h"
#include "send/customer_record.h"
#include "shell/app_core.h"

namespace q470 {

namespace {

constexpr int kZivItem = 1;

// Reads the customer file into the customer list; false = abandon the send
// (the box has been shown). Nothing here touches the device.
bool ReadCustomerList(AppCore& app, const std::string& fileName, int itemIndex) {
  std::vector<std::string> lines;
  switch (ReadCustomerFile(fileName, lines)) {
    case CustomerFileRead::NotFound:
      app.host.ShowError("Datei " + fileName + " nicht gefunden !", ExitStatus::FileError);
      return false;
    case CustomerFileRead::ReadError:
      app.host.ShowError("Lesefehler " + fileName, ExitStatus::FileError);
      return false;
    case CustomerFileRead::Ok:
      break;
  }
  app.Fetch.ListKompatibel = std::move(lines);
  if (itemIndex != kZivItem) return true;
  return ConvertZivCustomerFile(app.Fetch.ListKompatibel, app.CommandLineJob > 0, app.host);
}

bool IsRefusal(const std::string& reply) { return !reply.empty() && reply.front() == '\\'; }

// How the exchange with the device ended.
enum class SendEnd { Done, LinkFailed, ClearRefused, RecordRefused };

// The exchange with the open link: identify, unlock, clear, then one "W303"
// per customer line that is not blank. Returns at the first failure.
SendEnd WriteCustomers(AppCore& app) {
  DeviceLink& link = app.Link;
  Host& host = app.host;
  host.SetBusyCursor(true);
  host.SetStatus("Starten");
  link.PurgeInput();

  link.SendRequest("R004");
  if (link.ErrorFlag) return SendEnd::LinkFailed;
  link.SendRequest("R002");
  if (link.ErrorFlag) return SendEnd::LinkFailed;
  // Unlock, then have the device delete its customers and measurements. A
  // device that refuses either keeps its old data: customers written now
  // would be added to the old ones.
  for (const char* command : {"J3688128997", "E593673965"}) {
    link.SendRequest(command);
    if (link.ErrorFlag) return SendEnd::LinkFailed;
    if (IsRefusal(link.Reply)) {
      host.ShowError("KT470 verweigert das Löschen der Kundennummern", ExitStatus::DeviceRefused);
      return SendEnd::ClearRefused;
    }
  }
  link.PurgeInput();

  const std::vector<std::string>& customers = app.Fetch.ListKompatibel;
  const std::size_t count = customers.size();
  for (std::size_t i = 0; i < count; ++i) {
    host.SetProgress("Kundennummer " + std::to_string(i), static_cast<long>(i), static_cast<long>(count));
    if (!HasText(customers[i])) continue;
    link.SendRequest("W303" + CustomerRecord(customers[i]));
    if (link.ErrorFlag) return SendEnd::LinkFailed;
    // The device answers a refused record (its memory is full) with a backslash.
    if (IsRefusal(link.Reply)) {
      host.ShowError("Speicherfehler / -Überlauf", ExitStatus::DeviceRefused);
      return SendEnd::RecordRefused;
    }
  }
  return SendEnd::Done;
}

}  // namespace

void SendCustomerNumbers(AppCore& app, const std::string& fileName, int itemIndex) {
  if (!ReadCustomerList(app, fileName, itemIndex)) return;

  app.Link.OpenLink();
  if (app.Link.ErrorFlag) return;  // OpenLink has told the user

  const SendEnd end = WriteCustomers(app);

  Host& host = app.host;
  host.SetStatus(end == SendEnd::LinkFailed || end == SendEnd::ClearRefused ? "Fehler" : "Fertig");
  host.SetBusyCursor(false);
  app.Link.CloseLink();
}

}  // namespace q470
