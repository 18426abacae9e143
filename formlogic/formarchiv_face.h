// What the archive's dialog (FormarchivLogic) needs of a toolkit's
// TFormArchiv, built from form::Formarchiv(): the list, the note, the file
// type, enabling the buttons, the file dialog and closing. The Qt and the
// Win32 dialog each implement it with their own calls and nothing more.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace q470 {

// One row of ListAbrufe, its texts in UTF-8.
struct ArchiveListRow {
  std::string Zeitpunkt;
  std::string Geraet;
  std::string Messdaten;
  std::string Kunden;
  // A damaged image's row is shown but cannot be chosen.
  bool Choosable = true;
  bool operator==(const ArchiveListRow&) const = default;
};

class FormarchivFace {
 public:
  virtual ~FormarchivFace() = default;

  // ListAbrufe's rows, top to bottom; none chosen afterwards.
  virtual void SetRows(const std::vector<ArchiveListRow>& rows) = 0;
  // The chosen row (-1 when none), and choosing one (-1: none).
  virtual int ChosenRow() const = 0;
  virtual void ChooseRow(int row) = 0;
  // LabelHinweis; empty hides the note.
  virtual void ShowNote(const std::string& text) = 0;
  // RGTyp's chosen item (-1 when none).
  virtual int ItemIndex() const = 0;
  virtual void SetItemIndex(int index) = 0;
  virtual void EnableCreate(bool enabled) = 0;      // BtErstellen
  virtual void EnableOpenFolder(bool enabled) = 0;  // BtOrdner
  // The file dialog for the transfer file to write (its title, filter and
  // extension from the form), starting at `suggested` (the file system's
  // bytes, may be empty); the name chosen, or nothing when cancelled.
  virtual std::optional<std::string> AskTransferFile(const std::string& suggested) = 0;
  virtual void Close() = 0;
};

}  // namespace q470
