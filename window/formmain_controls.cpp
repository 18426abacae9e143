// The window's controls as designed: texts, places, sizes, fonts, tab order.
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "window/file_name_edit.h"
#include "window/formmain.h"
#include "window/radio_group.h"
#include "window/window_fonts.h"

namespace q470 {

namespace {

// The client area that a Windows frame of 4 px borders and a 19 px caption
// turns into the designed outer size of 437 x 403.
constexpr int kClientWidth = 429;
constexpr int kClientHeight = 376;

const QString kTransferFilter = QStringLiteral("Transferdatei *.dat|*.dat|Alle Dateien *.*|*.*");

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, int left, int top) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setMargin(0);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->move(left, top);
  label->adjustSize();
  return label;
}

QLabel* MakeArialLabel(QWidget* parent, const QString& name, const QString& text, int left, int top,
                       int pixels, bool bold) {
  QLabel* label = MakeLabel(parent, name, QString(), left, top);
  label->setFont(ArialFont(pixels, bold));
  label->setText(text);
  label->adjustSize();
  return label;
}

TFilenameEdit* MakeFileNameEdit(QWidget* parent, const QString& name, const QString& dialogTitle,
                                int top) {
  auto* edit = new TFilenameEdit(parent);
  edit->setObjectName(name);
  edit->DialogTitle = dialogTitle;
  edit->DefaultExt = QStringLiteral("DAT");
  edit->Filter = kTransferFilter;
  edit->setGeometry(28, top, 373, 21);
  return edit;
}

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& text, QRect place) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setAutoDefault(false);
  button->setGeometry(place);
  return button;
}

}  // namespace

void TFormmain::CreateControls() {
  setObjectName(QStringLiteral("Formmain"));
  setWindowTitle(QStringLiteral("Quillon 470"));
  // System menu and minimise button; no maximise, no resizing.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(kClientWidth, kClientHeight);
  setFont(DefaultWindowFont());

  Label1 = MakeArialLabel(this, QStringLiteral("Label1"),
                          QStringLiteral("Dateninterface für KT470"), 32, 18, 13, true);
  Labelversion = MakeArialLabel(this, QStringLiteral("Labelversion"), QStringLiteral("Version"), 32,
                                38, 11, false);
  Label2 = MakeArialLabel(this, QStringLiteral("Label2"),
                          QStringLiteral("Quillon Messtechnik-Software"), 32, 56, 11, true);

  Label4 = MakeLabel(this, QStringLiteral("Label4"),
                     QStringLiteral("Transferdatei Kundenummern zum KT470"), 28, 84);
  EditFileZum = MakeFileNameEdit(this, QStringLiteral("EditFileZum"),
                                 QStringLiteral("Transferdatei mit Kundennummern"), 100);
  Label5 = MakeLabel(this, QStringLiteral("Label5"),
                     QStringLiteral("Transferdatei Messdaten vom KT470"), 28, 128);
  EditFileVon = MakeFileNameEdit(this, QStringLiteral("EditFileVon"),
                                 QStringLiteral("Transferdatei für Messdaten"), 142);

  RG1 = new TRadioGroup(QStringLiteral("Dateityp"),
                        {QStringLiteral("Kompatibel 330 (BimschV,CO)"), QStringLiteral("ZIV 2000"),
                         QStringLiteral("CSV Typenkennung")},
                        2, this);
  RG1->setObjectName(QStringLiteral("RG1"));
  RG1->setGeometry(28, 168, 373, 61);
  RG1->SetItemIndex(0);

  Label6 = MakeLabel(this, QStringLiteral("Label6"), QStringLiteral("Status"), 28, 234);

  // A single-line border without bevel.
  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameStyle(QFrame::Box | QFrame::Plain);
  Panel1->setLineWidth(1);
  Panel1->setGeometry(28, 251, 373, 25);
  LabelStatus =
      MakeArialLabel(Panel1, QStringLiteral("LabelStatus"), QStringLiteral("-"), 8, 4, 11, true);
  // Room for the longest progress text, inside the border.
  LabelStatus->resize(Panel1->width() - 8 - 2, LabelStatus->height());

  BtSenden = MakeButton(this, QStringLiteral("BtSenden"),
                        QStringLiteral("Kundennummern zum KT470 senden"), QRect(28, 293, 217, 25));
  BtHolen = MakeButton(this, QStringLiteral("BtHolen"), QStringLiteral("Messdaten vom KT470 holen"),
                       QRect(28, 323, 217, 25));
  BtExit = MakeButton(this, QStringLiteral("BtExit"), QStringLiteral("Schliessen"),
                      QRect(320, 321, 75, 25));

  SetTabOrder();
}

void TFormmain::SetTabOrder() {
  // BtExit, BtSenden, EditFileZum, EditFileVon, Panel1, BtHolen, RG1. The
  // panel takes no focus itself; tabbing passes over it.
  QWidget::setTabOrder(BtExit, BtSenden);
  QWidget::setTabOrder(BtSenden, EditFileZum);
  QWidget::setTabOrder(EditFileZum, EditFileVon);
  QWidget::setTabOrder(EditFileVon, Panel1);
  QWidget::setTabOrder(Panel1, BtHolen);
  QWidget* last = BtHolen;
  for (int i = 0; i < RG1->Count(); ++i) {
    QWidget::setTabOrder(last, RG1->Button(i));
    last = RG1->Button(i);
  }
}

}  // namespace q470
