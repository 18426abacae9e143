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

// The exchange with the open link: identify, unlock, clear, then one "W303"
// per customer line that is not blank. Returns at the first failure.
void WriteCustomers(AppCore& app) {
  DeviceLink& link = app.Link;
  Host& host = app.host;
  host.SetBusyCursor(true);
  host.SetStatus("Starten");
  link.PurgeInput();

  link.SendRequest("R004");
  if (link.ErrorFlag) return;
  link.SendRequest("R002");
  if (link.ErrorFlag) return;
  // Unlock, then have the device delete its customers and measurements.
  link.SendRequest("J3688128997");
  link.SendRequest("E593673965");
  if (link.ErrorFlag) return;
  link.PurgeInput();

  const std::vector<std::string>& customers = app.Fetch.ListKompatibel;
  const std::size_t count = customers.size();
  for (std::size_t i = 0; i < count; ++i) {
    host.SetProgress("Kundennummer " + std::to_string(i), static_cast<long>(i), static_cast<long>(count));
    if (!HasText(customers[i])) continue;
    link.SendRequest("W303" + CustomerRecord(customers[i]));
    if (link.ErrorFlag) return;
    // The device answers a refused record (its memory is full) with a backslash.
    if (!link.Reply.empty() && link.Reply.front() == '\\') {
      host.ShowError("Speicherfehler / -Überlauf", ExitStatus::DeviceRefused);
      return;
    }
  }
}

}  // namespace

void SendCustomerNumbers(AppCore& app, const std::string& fileName, int itemIndex) {
  if (!ReadCustomerList(app, fileName, itemIndex)) return;

  app.Link.OpenLink();
  if (app.Link.ErrorFlag) return;  // OpenLink has told the user

  WriteCustomers(app);

  app.host.SetStatus(app.Link.ErrorFlag ? "Fehler" : "Fertig");
  app.host.SetBusyCursor(false);
  app.Link.CloseLink();
}

}  // namespace q470
