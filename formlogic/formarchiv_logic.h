// TFormArchiv's behaviour, whatever draws it: the archive's images, newest
// first, one row each; a damaged image shown but never chosen; the note for
// an empty archive or one switched off; the transfer file made from the
// chosen image as --from-archive makes it, into a file the user chooses; the
// archive's folder opened on the desktop. Nothing is sent to the device.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/app_core.h"
#include "app/archive.h"
#include "export/file_type.h"
#include "formlogic/formarchiv_face.h"

namespace q470 {

// What the main window gives the dialog when "Archiv…" opens it.
struct FormarchivSetup {
  std::string Folder;                    // ArchiveFolderPath(); empty: no data folder
  FileType Type = FileType::Kompatibel;  // RG1's
  std::string FileName;                  // EditFileVon's, the file system's bytes
  bool ArchiveEnabled = true;            // false: "Archive=false" in the settings
  std::string SettingsPlace;             // where that value is kept (SettingsStore::Place)
};

class FormarchivLogic {
 public:
  // `openFolder` hands a folder to the desktop (OpenOnDesktop); tests give
  // their own.
  FormarchivLogic(FormarchivFace& face, AppCore& app, FormarchivSetup setup,
                  std::function<bool(const std::string&)> openFolder);

  // The dialog's first showing: reads the archive and fills the list,
  // choosing the newest image that can be chosen.
  void FormShow();
  // Whether ListAbrufe may choose that row: a readable image's.
  bool CanChoose(int row) const;
  // ListAbrufe's choice changed.
  void ListAbrufeChange();
  void BtErstellenClick();
  // A double-click on the chosen row makes its file, as the button does.
  void ListAbrufeDblClick(int row) {
    if (row >= 0 && row == face_.ChosenRow()) BtErstellenClick();
  }
  void BtOrdnerClick();
  void BtSchliessenClick() { face_.Close(); }

  // The images as listed, newest first.
  const std::vector<ArchiveEntry>& Entries() const { return entries_; }

 private:
  FormarchivFace& face_;
  AppCore& app_;
  FormarchivSetup setup_;
  std::function<bool(const std::string&)> openFolder_;
  std::vector<ArchiveEntry> entries_;
};

// The row of an image: its time as a German reads it ("17.05.2024
// 14:03:22"), the device's identification, its measurements and customers;
// a damaged image as "beschädigt" with the time its name tells.
ArchiveListRow RowOf(const ArchiveEntry& entry);

}  // namespace q470
