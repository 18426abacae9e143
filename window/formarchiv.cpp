/*
 * Builds the archive dialog from its form description, keeps pointers to its controls and sends
 * the list's and buttons' signals to FormarchivLogic. The same object is the logic's
 * FormarchivFace: through it the logic fills the list, reads and sets the chosen row and the radio
 * group, shows notes, enables buttons and asks for a file. Rows are numbered by their position
 * among the list's top-level items, and -1 means none. The logic's FormShow runs once, on the
 * first showing.
 */
#include "window/formarchiv.h"

#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>

#include "app/desktop_open.h"
#include "form/formarchiv_form.h"
#include "window/file_name_edit.h"
#include "window/form_controls.h"
#include "window/funcs.h"
#include "window/radio_group.h"
#include "window/window_fonts.h"
#include "window/window_host.h"

namespace q470 {

// logic_ gets *this as its face before the body runs, but the control pointers are set only below,
// so the face methods work only once the constructor has finished.
TFormarchiv::TFormarchiv(QWidget* parent, AppCore& app, const FormarchivSetup& setup)
    : QDialog(parent), logic_(*this, app, setup, OpenOnDesktop) {
  const form::Form& form = form::Formarchiv();
  setObjectName(FormText(form.name));
  setWindowTitle(FormText(form.caption));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFixedSize(form.clientWidth, form.clientHeight);
  setFont(DefaultWindowFont());

  // Made looks each name up with at(), which throws if the form has no such control, and asserts
  // the cast to the expected widget type.
  const std::map<std::string_view, QWidget*> made = MakeControls(this, form);
  Label1 = Made<QLabel>(made, "Label1");
  ListAbrufe = Made<QTreeWidget>(made, "ListAbrufe");
  LabelHinweis = Made<QLabel>(made, "LabelHinweis");
  RGTyp = Made<TRadioGroup>(made, "RGTyp");
  BtErstellen = Made<QPushButton>(made, "BtErstellen");
  BtOrdner = Made<QPushButton>(made, "BtOrdner");
  BtSchliessen = Made<QPushButton>(made, "BtSchliessen");
  SetTabOrder(this, form);
  // As in a dialog of Windows: Enter presses the focused button, elsewhere
  // "Transferdatei erstellen".
  for (QPushButton* button : {BtErstellen, BtOrdner, BtSchliessen}) button->setAutoDefault(true);
  BtErstellen->setDefault(true);

  connect(ListAbrufe, &QTreeWidget::itemSelectionChanged, this,
          [this] { logic_.ListAbrufeChange(); });
  // The double-clicked item goes to the logic as its top-level index, the same numbering that
  // SetRows and ChosenRow use.
  connect(ListAbrufe, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    logic_.ListAbrufeDblClick(ListAbrufe->indexOfTopLevelItem(item));
  });
  connect(BtErstellen, &QPushButton::clicked, this, [this] { logic_.BtErstellenClick(); });
  connect(BtOrdner, &QPushButton::clicked, this, [this] { logic_.BtOrdnerClick(); });
  connect(BtSchliessen, &QPushButton::clicked, this, [this] { logic_.BtSchliessenClick(); });
}

TFormarchiv::~TFormarchiv() = default;

void TFormarchiv::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // showEvent comes on every showing, and shown_ keeps FormShow to the first one.
  if (shown_) return;
  shown_ = true;
  logic_.FormShow();
  ListAbrufe->setFocus();
}

void TFormarchiv::SetRows(const std::vector<ArchiveListRow>& rows) {
  // Row i of rows becomes top-level item i, and clear() drops the old selection along with the old
  // items.
  ListAbrufe->clear();
  for (const ArchiveListRow& row : rows) {
    auto* item = new QTreeWidgetItem(QStringList{UiText(row.Zeitpunkt), UiText(row.Geraet),
                                                 UiText(row.Messdaten), UiText(row.Kunden)});
    // Shown, but neither chosen by the mouse nor by the keys.
    if (!row.Choosable) item->setFlags(Qt::NoItemFlags);
    ListAbrufe->addTopLevelItem(item);
  }
}

int TFormarchiv::ChosenRow() const {
  const QList<QTreeWidgetItem*> chosen = ListAbrufe->selectedItems();
  return chosen.isEmpty() ? -1 : ListAbrufe->indexOfTopLevelItem(chosen.first());
}

void TFormarchiv::ChooseRow(int row) {
  // A negative row, or one past the end (topLevelItem then gives nullptr), clears the selection:
  // with 3 rows, ChooseRow(3) leaves no row chosen.
  QTreeWidgetItem* item = row >= 0 ? ListAbrufe->topLevelItem(row) : nullptr;
  if (item == nullptr) {
    ListAbrufe->clearSelection();
    return;
  }
  // Making the item current first moves the keyboard position there as well, so the arrow keys go
  // on from the chosen row.
  ListAbrufe->setCurrentItem(item);
  item->setSelected(true);
}

void TFormarchiv::ShowNote(const std::string& text) {
  LabelHinweis->setText(Funcs::DisplayLines(UiText(text)));
}

int TFormarchiv::ItemIndex() const { return RGTyp->ItemIndex(); }

void TFormarchiv::SetItemIndex(int index) { RGTyp->SetItemIndex(index); }

void TFormarchiv::EnableCreate(bool enabled) { BtErstellen->setEnabled(enabled); }

void TFormarchiv::EnableOpenFolder(bool enabled) { BtOrdner->setEnabled(enabled); }

// Qt's own save dialog, which asks before it replaces a file.
std::optional<std::string> TFormarchiv::AskTransferFile(const std::string& suggested) {
  const form::Form& form = form::Formarchiv();
  const form::Control* create = form::FindControl(form, "BtErstellen");
  // The title comes from BtErstellen's dialogTitle, and the filter and default extension from the
  // form. The suggested name is turned from file-system bytes into a QString, and the answer is
  // turned back.
  auto dialog = MakeFileDialog(
      this, FormText(create->dialogTitle), FormText(form.fileFilter), FormText(form.fileDefaultExt),
      QFile::decodeName(QByteArray(suggested.data(), static_cast<qsizetype>(suggested.size()))));
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  // Cancelling, or accepting with no file, gives nullopt.
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return std::nullopt;
  return QFile::encodeName(dialog->selectedFiles().first()).toStdString();
}

}  // namespace q470
