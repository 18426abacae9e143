// TFormarchiv: the archive's dialog in Qt, opened by "Archiv…". Its
// behaviour is FormarchivLogic's; this class draws the dialog from the
// form's description (form/formarchiv_form.h), forwards its events there
// and gives the logic its controls (FormarchivFace).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QDialog>

#include "formlogic/formarchiv_face.h"
#include "formlogic/formarchiv_logic.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace q470 {

class TRadioGroup;

class TFormarchiv : public QDialog, private FormarchivFace {
  Q_OBJECT

 public:
  TFormarchiv(QWidget* parent, AppCore& app, const FormarchivSetup& setup);
  ~TFormarchiv() override;

  QLabel* Label1;
  QTreeWidget* ListAbrufe;
  QLabel* LabelHinweis;
  TRadioGroup* RGTyp;
  QPushButton* BtErstellen;
  QPushButton* BtOrdner;
  QPushButton* BtSchliessen;

  FormarchivLogic& Logic() { return logic_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // FormarchivFace
  void SetRows(const std::vector<ArchiveListRow>& rows) override;
  int ChosenRow() const override;
  void ChooseRow(int row) override;
  void ShowNote(const std::string& text) override;
  int ItemIndex() const override;
  void SetItemIndex(int index) override;
  void EnableCreate(bool enabled) override;
  void EnableOpenFolder(bool enabled) override;
  std::optional<std::string> AskTransferFile(const std::string& suggested) override;
  void Close() override { reject(); }

  FormarchivLogic logic_;
  bool shown_ = false;
};

}  // namespace q470
