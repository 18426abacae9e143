/*
 * Turns archive entries into list rows and drives the archive's dialog through FormarchivFace.
 * FormShow has to run first: it fills entries_, which CanChoose, ListAbrufeChange and
 * BtErstellenClick index by row. This works because the rows are handed to the face in the same
 * order. Making a file passes the chosen entry's path, the face's file type and the user's file
 * name to AppCore::RunFromArchive.
 */
#include "formlogic/formarchiv_logic.h"

#include <cstdio>
#include <utility>

#include "app/archive_list.h"

namespace q470 {

namespace {

std::string GermanTimeText(const FetchTime& t) {
  char text[40];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", t.Day.Day, t.Day.Month,
                t.Day.Year, t.Hour, t.Minute, t.Second);
  return text;
}

// The folder without its trailing separator, as a file manager shows it.
std::string WithoutSeparator(std::string folder) {
  // Only one trailing separator is dropped: "C:\Daten\" becomes "C:\Daten". A lone "/" is kept,
  // since its size is 1.
  if (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  return folder;
}

}  // namespace

ArchiveListRow RowOf(const ArchiveEntry& entry) {
  ArchiveListRow row;
  // A damaged entry gets a time only when its file name yields one; Messdaten and Kunden stay
  // empty.
  if (!entry.Readable) {
    if (const std::optional<FetchTime> named = FetchTimeOfImageName(entry.Path))
      row.Zeitpunkt = GermanTimeText(*named);
    row.Geraet = "beschädigt";
    row.Choosable = false;
    return row;
  }
  row.Zeitpunkt = GermanTimeText(entry.Fetched);
  row.Geraet = ShownDeviceText(entry.Identification);
  row.Messdaten = std::to_string(entry.Records);
  row.Kunden = std::to_string(entry.Customers);
  return row;
}

FormarchivLogic::FormarchivLogic(FormarchivFace& face, AppCore& app, FormarchivSetup setup,
                                 std::function<bool(const std::string&)> openFolder)
    : face_(face), app_(app), setup_(std::move(setup)), openFolder_(std::move(openFolder)) {}

void FormarchivLogic::FormShow() {
  const bool noFolder = setup_.Folder.empty();
  // Without a data folder ListArchive is not called at all, and the list stays empty.
  entries_ = noFolder ? std::vector<ArchiveEntry>{} : ListArchive(setup_.Folder);
  std::vector<ArchiveListRow> rows;
  for (const ArchiveEntry& entry : entries_) rows.push_back(RowOf(entry));
  face_.SetRows(rows);

  // Images written before the archive was switched off are still listed.
  if (noFolder) {
    face_.ShowNote("Es gibt keinen Datenordner für diesen Benutzer und damit kein Archiv.");
  } else if (!setup_.ArchiveEnabled) {
    face_.ShowNote("Das Archiv ist ausgeschaltet: Archive=false in den Einstellungen (" +
                   setup_.SettingsPlace +
                   ").\rZum Einschalten diesen Eintrag löschen und das Programm neu starten.");
  } else if (entries_.empty()) {
    face_.ShowNote("Noch kein Abruf im Archiv");
  } else {
    face_.ShowNote("");
  }

  face_.SetItemIndex(ItemOfFileType(setup_.Type));
  int newest = -1;
  // The loop stops at the first row that can be chosen. Since entries come newest first, that is
  // the newest readable image, or -1 when none is readable.
  for (int row = 0; row < static_cast<int>(entries_.size()) && newest < 0; ++row) {
    if (CanChoose(row)) newest = row;
  }
  face_.ChooseRow(newest);
  // Called directly so that BtErstellen is enabled to match the row just chosen.
  ListAbrufeChange();
  face_.EnableOpenFolder(!noFolder);
}

bool FormarchivLogic::CanChoose(int row) const {
  return row >= 0 && row < static_cast<int>(entries_.size()) &&
         entries_[static_cast<std::size_t>(row)].Readable;
}

void FormarchivLogic::ListAbrufeChange() {
  const int row = face_.ChosenRow();
  // A toolkit that chose a damaged row after all: no choice.
  if (row >= 0 && !CanChoose(row)) face_.ChooseRow(-1);
  // ChosenRow is asked again because the line before may have reset the choice.
  face_.EnableCreate(CanChoose(face_.ChosenRow()));
}

void FormarchivLogic::BtErstellenClick() {
  const int row = face_.ChosenRow();
  // Nothing happens for a damaged or missing choice, or while a job runs.
  if (!CanChoose(row) || app_.JobRunning()) return;
  const std::optional<std::string> file = face_.AskTransferFile(setup_.FileName);
  // A cancelled dialog or an empty name ends here, leaving the suggested name unchanged.
  if (!file || file->empty()) return;
  // The next file of this dialog starts where this one went.
  setup_.FileName = *file;
  app_.RunFromArchive(entries_[static_cast<std::size_t>(row)].Path,
                      FileTypeOfItem(face_.ItemIndex()), *file);
}

void FormarchivLogic::BtOrdnerClick() {
  // No data folder means no archive to open.
  if (setup_.Folder.empty()) return;
  // Made (for the user alone) when no fetch has made it yet.
  const std::string folder = MakeArchiveFolder();
  // An empty path from MakeArchiveFolder opens nothing.
  if (!folder.empty()) openFolder_(WithoutSeparator(folder));
}

}  // namespace q470
