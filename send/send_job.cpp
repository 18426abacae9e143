#include "send/send_job.h"

#include <vector>

#include "base/host.h"
#include "base/scan.h"
#include "device/link.h"
#include "fetch/job_link.h"
#include "fetch/stored_data.h"
#include "send/customer_file.h"
#include "send/customer_record.h"
#include "send/measurement_backup.h"

namespace q470 {

namespace {

// Reads the customer file into `customers`; false = abandon the send (the
// box has been shown). Nothing here touches the device.
bool ReadCustomerList(Host& host, FirstFailure& failure, FileType type, const std::string& fileName,
                      bool unattended, std::vector<std::string>& customers) {
  std::vector<std::string> lines;
  switch (ReadCustomerFile(fileName, lines)) {
    case CustomerFileRead::NotFound:
      failure.ShowError("Datei " + fileName + " nicht gefunden !", ExitStatus::FileError);
      return false;
    case CustomerFileRead::ReadError:
      failure.ShowError("Lesefehler " + fileName, ExitStatus::FileError);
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
  if (abandon) failure.ShowInfo("Datei ist nicht nach ZIV 2000!?", ExitStatus::FileError);
  host.SetBusyCursor(false);
  host.SetStatus("-");
  if (abandon) return false;
  customers = std::move(ziv.Lines);
  return true;
}

// How the exchange with the device ended.
enum class SendEnd { Done, LinkFailed, NotKept, Refused, RecordRefused };

// One step of the unlock and delete: Done, LinkFailed or Refused; the box
// of a refusal says what the step was for, and is the caller's.
SendEnd Unlock(JobLink& link, const std::string& code) {
  const Answer answer = link.Ask(code);
  if (!answer.Complete()) return SendEnd::LinkFailed;
  return answer.IsRefusal() ? SendEnd::Refused : SendEnd::Done;
}

// The exchange with the open link: identify, unlock, clear, then one "W303"
// per customer line that is not blank. Returns at the first failure.
SendEnd WriteCustomers(JobLink& link, Host& host, FirstFailure& failure,
                       const std::vector<std::string>& customers, ImageArchive* archive) {
  host.SetBusyCursor(true);
  host.SetStatus("Starten");
  const Answer identification = link.OpenExchange();
  if (!identification.Complete()) return SendEnd::LinkFailed;
  // Unlock, then have the device delete its customers and measurements. A
  // device that refuses either keeps its old data: customers written now
  // would be added to the old ones. With an archive, the measurements are
  // kept first, between an unlock of their own (the counts need it) and the
  // delete's.
  if (archive != nullptr) {
    // This unlock is for reading the counts and records.
    const SendEnd unlocked = Unlock(link, command::AccessCode());
    if (unlocked == SendEnd::Refused) {
      failure.ShowError(kReadingRefused, ExitStatus::DeviceRefused);
    }
    if (unlocked != SendEnd::Done) return unlocked;
    if (!BackUpMeasurements(link, host, failure, *archive, identification.Text)) {
      return link.Failed() ? SendEnd::LinkFailed : SendEnd::NotKept;
    }
  }
  for (const std::string& code : {command::AccessCode(), command::DeleteCode()}) {
    const SendEnd unlocked = Unlock(link, code);
    if (unlocked == SendEnd::Refused) {
      failure.ShowError("KT470 verweigert das Löschen der Kundennummern",
                        ExitStatus::DeviceRefused);
    }
    if (unlocked != SendEnd::Done) return unlocked;
  }
  link.Device().PurgeInput();

  const std::size_t count = customers.size();
  for (std::size_t i = 0; i < count; ++i) {
    host.SetProgress("Kundennummer " + std::to_string(i), static_cast<long>(i),
                     static_cast<long>(count));
    if (!HasText(customers[i])) continue;
    const Answer answer = link.Ask(command::WriteCustomer(CustomerRecord(customers[i])));
    if (!answer.Complete()) return SendEnd::LinkFailed;
    // The device refuses a record when its memory is full.
    if (answer.IsRefusal()) {
      failure.ShowError("Speicherfehler / -Überlauf", ExitStatus::DeviceRefused);
      return SendEnd::RecordRefused;
    }
  }
  return SendEnd::Done;
}

}  // namespace

Outcome SendCustomers(DeviceLink& device, Host& host, FileType type, const std::string& fileName,
                      bool unattended, ImageArchive* archive) {
  FirstFailure failure(host);
  std::vector<std::string> customers;
  if (!ReadCustomerList(host, failure, type, fileName, unattended, customers)) {
    return failure.Result();
  }

  JobLink link(device, failure);
  if (!link.Open()) return failure.Result();

  const SendEnd end = WriteCustomers(link, host, failure, customers, archive);

  // A refused record ends the send as it should end: the records before it
  // are stored.
  host.SetStatus(end == SendEnd::Done || end == SendEnd::RecordRefused ? "Fertig" : "Fehler");
  host.SetBusyCursor(false);
  device.CloseLink();
  return failure.Result();
}

}  // namespace q470
