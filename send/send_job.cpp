#include "send/send_job.h"

#include <vector>

#include "base/scan.h"
#include "send/customer_file.h"
#include "send/customer_record.h"
#include "send/measurement_backup.h"
#include "base/host.h"
#include "device/link.h"

namespace q470 {

namespace {

// Reads the customer file into `customers`; false = abandon the send (the
// box has been shown). Nothing here touches the device.
bool ReadCustomerList(Host& host, FileType type, const std::string& fileName, bool unattended,
                      std::vector<std::string>& customers) {
  std::vector<std::string> lines;
  switch (ReadCustomerFile(fileName, lines)) {
    case CustomerFileRead::NotFound:
      host.ShowError("Datei " + fileName + " nicht gefunden !", ExitStatus::FileError);
      return false;
    case CustomerFileRead::ReadError:
      host.ShowError("Lesefehler " + fileName, ExitStatus::FileError);
      return false;
    case CustomerFileRead::Ok: break;
  }
  if (type != FileType::Ziv) {
    customers = std::move(lines);
    return true;
  }

  host.SetBusyCursor(true);
  ZivCustomers ziv = ConvertZivCustomerFile(
      lines, [&host](std::size_t i) { host.SetStatus("Bereite Liste auf " + std::to_string(i)); });
  // Unattended, a file that starts like this is most likely no ZIV file at
  // all, so the send is abandoned; from the button the list simply ends.
  const bool abandon = ziv.StoppedAtCodeZero && unattended;
  if (abandon) host.ShowInfo("Datei ist nicht nach ZIV 2000!?", ExitStatus::FileError);
  host.SetBusyCursor(false);
  host.SetStatus("-");
  if (abandon) return false;
  customers = std::move(ziv.Lines);
  return true;
}

// How the exchange with the device ended.
enum class SendEnd { Done, LinkFailed, NotKept, ClearRefused, RecordRefused };

// One step of the unlock and delete; false (the box shown where the device
// refused) when the send must stop.
bool Unlocked(DeviceLink& link, Host& host, const char* code) {
  const Answer answer = link.SendRequest(code);
  if (!answer.Complete()) return false;
  if (answer.IsRefusal()) {
    host.ShowError("KT470 verweigert das Löschen der Kundennummern", ExitStatus::DeviceRefused);
    return false;
  }
  return true;
}

// The exchange with the open link: identify, unlock, clear, then one "W303"
// per customer line that is not blank. Returns at the first failure.
SendEnd WriteCustomers(DeviceLink& link, Host& host, const std::vector<std::string>& customers,
                       ImageKeeper* archive) {
  host.SetBusyCursor(true);
  host.SetStatus("Starten");
  const Answer identification = OpenExchange(link);
  if (!identification.Complete()) return SendEnd::LinkFailed;
  // Unlock, then have the device delete its customers and measurements. A
  // device that refuses either keeps its old data: customers written now
  // would be added to the old ones. With an archive, the measurements are
  // kept first, between an unlock of their own (the counts need it) and the
  // delete's.
  const bool keepFirst = archive != nullptr;
  if (keepFirst && !Unlocked(link, host, command::kAccessCode)) {
    return link.Failed() ? SendEnd::LinkFailed : SendEnd::ClearRefused;
  }
  if (keepFirst && !BackUpMeasurements(link, host, *archive, identification.Text)) {
    return link.Failed() ? SendEnd::LinkFailed : SendEnd::NotKept;
  }
  for (const char* code : {command::kAccessCode, command::kDeleteCode}) {
    if (!Unlocked(link, host, code)) {
      return link.Failed() ? SendEnd::LinkFailed : SendEnd::ClearRefused;
    }
  }
  link.PurgeInput();

  const std::size_t count = customers.size();
  for (std::size_t i = 0; i < count; ++i) {
    host.SetProgress("Kundennummer " + std::to_string(i), static_cast<long>(i),
                     static_cast<long>(count));
    if (!HasText(customers[i])) continue;
    const Answer answer = link.SendRequest(command::WriteCustomer(CustomerRecord(customers[i])));
    if (!answer.Complete()) return SendEnd::LinkFailed;
    // The device refuses a record when its memory is full.
    if (answer.IsRefusal()) {
      host.ShowError("Speicherfehler / -Überlauf", ExitStatus::DeviceRefused);
      return SendEnd::RecordRefused;
    }
  }
  return SendEnd::Done;
}

}  // namespace

void SendCustomers(DeviceLink& link, Host& host, FileType type, const std::string& fileName,
                   bool unattended, ImageKeeper* archive) {
  std::vector<std::string> customers;
  if (!ReadCustomerList(host, type, fileName, unattended, customers)) return;

  if (!link.OpenLink()) return;  // OpenLink has told the user

  const SendEnd end = WriteCustomers(link, host, customers, archive);

  host.SetStatus(end == SendEnd::Done || end == SendEnd::RecordRefused ? "Fertig" : "Fehler");
  host.SetBusyCursor(false);
  link.CloseLink();
}

}  // namespace q470
