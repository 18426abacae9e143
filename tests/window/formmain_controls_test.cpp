// The window as designed: every control's text, place and size, the fonts,
// the fixed size, the tab order, the file fields' dialogs. The expected
// values come from the form's table (form/), which the window is built
// from; a few are written out here as well, so that a wrong table cannot
// pass by itself.
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include "app/version.h"
#include "form/formmain_form.h"
#include "support/shown_version.h"
#include "window/file_name_edit.h"
#include "window/formmain.h"
#include "window/german_texts.h"
#include "window/radio_group.h"
#include "window/modal_answerer.h"
#include "window/window_test_main.h"

using q470::TFormmain;
namespace form = q470::form;

namespace {

QString Text(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace

class FormmainControlsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    form_ = std::make_unique<TFormmain>(std::vector<std::string>{});
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  }
  void cleanup() { form_.reset(); }

  void windowHasFixedSizeWithoutMaximise() {
    QCOMPARE(form_->windowTitle(), QStringLiteral("Quillon 470"));
    QCOMPARE(form_->size(), QSize(429, 376));
    QCOMPARE(form_->minimumSize(), form_->maximumSize());
    const Qt::WindowFlags flags = form_->windowFlags();
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowSystemMenuHint);
  }

  // Written out, not taken from the table.
  void aFewPlacesAndTextsHoldAsDesigned() {
    QCOMPARE(form_->BtHolen->geometry(), QRect(28, 323, 217, 25));
    QCOMPARE(form_->BtHolen->text(), QStringLiteral("Messdaten vom KT470 holen"));
    QCOMPARE(form_->Label1->pos(), QPoint(32, 18));
    QCOMPARE(form_->Labelversion->text(),
             QString::fromStdString("Version " + q470::test::ShownVersion()));
    QCOMPARE(form_->EditFileVon->geometry(), QRect(28, 142, 373, 21));
    QCOMPARE(form_->LabelStatus->pos(), QPoint(8, 4));
  }

  void windowFollowsTheTable() {
    const form::Form& designed = form::Formmain();
    QCOMPARE(form_->objectName(), Text(designed.name));
    QCOMPARE(form_->windowTitle(), Text(designed.caption));
    QCOMPARE(form_->size(), QSize(designed.clientWidth, designed.clientHeight));
    QCOMPARE(form_->font().pixelSize(), designed.font.pixels);
    QCOMPARE(form_->font().bold(), designed.font.bold);
  }

  void controlsCarryTheirTextsAndPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("parent");  // empty: the window
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("place");  // an empty size: the label's own
    for (const form::Control& control : form::Formmain().controls) {
      QString text = Text(control.text);
      // Shown with the version number added.
      if (control.name == "Labelversion") text += " " + QString::fromLatin1(q470::kVersionText);
      const form::Rect& place = control.place;
      QTest::newRow(control.name.data())
          << Text(control.name) << static_cast<int>(control.kind) << Text(control.parent) << text
          << QRect(place.left, place.top, place.width, place.height);
    }
  }
  void controlsCarryTheirTextsAndPlaces() {
    QFETCH(QString, name);
    QFETCH(int, kind);
    QFETCH(QString, parent);
    QFETCH(QString, text);
    QFETCH(QRect, place);
    auto* control = form_->findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    QVERIFY(IsOfKind(control, static_cast<form::Kind>(kind)));
    QCOMPARE(control->parentWidget(),
             parent.isEmpty() ? form_.get() : form_->findChild<QWidget*>(parent));
    QCOMPARE(control->pos(), place.topLeft());
    if (!place.size().isEmpty()) QCOMPARE(control->size(), place.size());
    QCOMPARE(TextOf(control), text);
    if (auto* label = qobject_cast<QLabel*>(control)) {
      // The whole text is visible.
      QVERIFY(label->width() >= label->sizeHint().width());
      QVERIFY(label->geometry().right() < label->parentWidget()->width());
    }
  }

  void fontsAreArialOrItsMetricTwin_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");
    for (const form::Control& control : form::Formmain().controls) {
      if (control.font.family != "Arial") continue;
      QTest::newRow(control.name.data())
          << Text(control.name) << control.font.pixels << control.font.bold;
    }
    // Written out, not taken from the table.
    QTest::newRow("Label1 as designed") << "Label1" << 13 << true;
    QTest::newRow("LabelStatus as designed") << "LabelStatus" << 11 << true;
  }
  void fontsAreArialOrItsMetricTwin() {
    QFETCH(QString, name);
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    auto* label = form_->findChild<QLabel*>(name);
    const QFontInfo used(label->font());
    QVERIFY2(used.family() == "Arial" || used.family() == "Liberation Sans",
             qPrintable(used.family()));
    QCOMPARE(used.pixelSize(), pixels);
    QCOMPARE(used.bold(), bold);
    QCOMPARE(form_->font().pixelSize(), 11);
    QCOMPARE(form_->Label4->font().pixelSize(), 11);
  }

  // Controls without a font of their own have the window's.
  void otherControlsUseTheWindowFont() {
    for (const form::Control& control : form::Formmain().controls) {
      if (!control.font.family.empty()) continue;
      auto* widget = form_->findChild<QWidget*>(Text(control.name));
      QVERIFY2(widget->font() == form_->font(), control.name.data());
    }
  }

  void radioGroupOffersThreeTypesInTwoColumnsWithTheFirstChosen() {
    q470::TRadioGroup* group = form_->RG1;
    QCOMPARE(group->Count(), 3);
    QCOMPARE(group->Button(0)->text(), QStringLiteral("Kompatibel 330 (BimschV,CO)"));
    QCOMPARE(group->Button(1)->text(), QStringLiteral("ZIV 2000"));
    QCOMPARE(group->Button(2)->text(), QStringLiteral("CSV Typenkennung"));
    QCOMPARE(group->ItemIndex(), 0);
    // Filled column by column: 0 and 1 on the left, 2 at the top right.
    QCOMPARE(group->Button(1)->x(), group->Button(0)->x());
    QVERIFY(group->Button(1)->y() > group->Button(0)->y());
    QCOMPARE(group->Button(2)->y(), group->Button(0)->y());
    QVERIFY(group->Button(2)->x() > group->Button(0)->x());
    for (int i = 0; i < 3; ++i) QVERIFY(group->rect().contains(group->Button(i)->geometry()));
    group->Button(2)->click();
    QCOMPARE(group->ItemIndex(), 2);
  }

  void radioGroupFollowsTheTable() {
    const form::Control* designed = form::FindControl(form::Formmain(), "RG1");
    QVERIFY(designed != nullptr);
    QCOMPARE(form_->RG1->title(), Text(designed->text));
    QCOMPARE(form_->RG1->Count(), static_cast<int>(designed->items.size()));
    for (int i = 0; i < form_->RG1->Count(); ++i)
      QCOMPARE(form_->RG1->Button(i)->text(), Text(designed->items[i]));
    QCOMPARE(form_->RG1->ItemIndex(), designed->itemIndex);
    // As many columns as the table says: the first row holds one button per column.
    int firstRow = 0;
    for (int i = 0; i < form_->RG1->Count(); ++i)
      if (form_->RG1->Button(i)->y() == form_->RG1->Button(0)->y()) ++firstRow;
    QCOMPARE(firstRow, designed->columns);
  }

  void panelHasASingleLineBorder() {
    QCOMPARE(form_->Panel1->frameShape(), QFrame::Box);
    QCOMPARE(form_->Panel1->frameShadow(), QFrame::Plain);
    QCOMPARE(form_->Panel1->lineWidth(), 1);
    QCOMPARE(form_->LabelStatus->parentWidget(), form_->Panel1);
  }

  void tabWalksTheDesignedOrder() {
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    const QList<QWidget*> expected{form_->BtExit,      form_->BtSenden, form_->EditFileZum,
                                   form_->EditFileVon, form_->BtHolen,  form_->RG1->Button(0),
                                   form_->BtExit};
    QCOMPARE(QApplication::focusWidget(), form_->BtExit);
    QList<QWidget*> walked{QApplication::focusWidget()};
    for (int i = 1; i < expected.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      walked << QApplication::focusWidget();
    }
    QCOMPARE(walked, expected);

    // The same walk from the table: what takes no focus is passed over, and
    // Tab enters a radio group at its chosen button only.
    QList<QWidget*> fromTable;
    for (std::string_view name : form::Formmain().tabOrder) {
      const form::Control* control = form::FindControl(form::Formmain(), name);
      QVERIFY(control != nullptr);
      if (!form::TakesFocus(control->kind)) continue;
      auto* widget = form_->findChild<QWidget*>(Text(name));
      if (auto* group = qobject_cast<q470::TRadioGroup*>(widget))
        widget = group->Button(control->itemIndex);
      fromTable << widget;
    }
    fromTable << fromTable.first();
    QCOMPARE(walked, fromTable);
  }

  void fileFieldsBrowseWithTheirTitleFilterAndExtension_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    for (const form::Control& control : form::Formmain().controls) {
      if (control.kind != form::Kind::FileNameEdit) continue;
      QTest::newRow(control.name.data()) << Text(control.name) << Text(control.dialogTitle);
    }
    // Written out, not taken from the table.
    QTest::newRow("EditFileVon as designed") << "EditFileVon"
                                             << "Transferdatei für Messdaten";
  }
  void fileFieldsBrowseWithTheirTitleFilterAndExtension() {
    QFETCH(QString, name);
    QFETCH(QString, title);
    auto* field = form_->findChild<q470::TFilenameEdit*>(name);
    QTemporaryDir folder;
    const QString held = folder.filePath("kunden.dat");
    field->SetFileName(held);
    std::unique_ptr<QFileDialog> dialog = field->MakeBrowseDialog();
    QCOMPARE(dialog->windowTitle(), title);
    QCOMPARE(dialog->nameFilters(),
             QStringList({"Transferdatei *.dat (*.dat)", "Alle Dateien *.* (*)"}));
    QVERIFY(dialog->testOption(QFileDialog::HideNameFilterDetails));  // shows "Transferdatei *.dat"
    QCOMPARE(dialog->defaultSuffix(), QStringLiteral("DAT"));
    QCOMPARE(dialog->defaultSuffix(), Text(form::Formmain().fileDefaultExt));
    QCOMPARE(field->Filter, Text(form::Formmain().fileFilter));
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
    QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(folder.path()).canonicalPath());
  }

  // Qt's German texts must be there (they are a package of their own), or
  // the file dialog and the fields' context menus speak English.
  void fileDialogSpeaksGerman() {
    QTranslator qtTexts;
    QVERIFY2(q470::InstallGermanQtTexts(qtTexts), "Qt's German translations did not load");
    std::unique_ptr<QFileDialog> dialog = form_->EditFileVon->MakeBrowseDialog();
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    QStringList texts;
    for (QAbstractButton* button : buttons->buttons()) texts << button->text();
    texts << dialog->findChild<QLabel*>(QStringLiteral("lookInLabel"))->text()
          << dialog->findChild<QLabel*>(QStringLiteral("fileNameLabel"))->text();
    QCOMPARE(texts, QStringList({"&Öffnen", "Abbrechen", "Suchen in:", "Datei&name:"}));
    QCoreApplication::removeTranslator(&qtTexts);
  }

  void browsingReplacesTheNameOnOkAndKeepsItOnCancel() {
    QTemporaryDir folder;
    const QString chosen = folder.filePath("neu.dat");
    QVERIFY(QFile(chosen).open(QIODevice::WriteOnly));
    q470::TFilenameEdit* field = form_->EditFileVon;
    field->SetFileName(folder.filePath("alt.dat"));

    q470::test::ModalAnswerer answerer;
    answerer.OnOtherModal = [](QWidget* modal) { qobject_cast<QFileDialog*>(modal)->reject(); };
    field->BrowseAction()->trigger();
    QCOMPARE(field->FileName(), folder.filePath("alt.dat"));

    // As a user does: type the name into the name field, then "Öffnen".
    // (selectFile() leaves the name field alone once it has the focus, and
    // when the dialog gets it depends on the window manager.)
    answerer.OnOtherModal = [&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      QCOMPARE(dialog->windowTitle(), QStringLiteral("Transferdatei für Messdaten"));
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      QVERIFY(name != nullptr);
      name->setText(QStringLiteral("neu.dat"));
      QPushButton* open = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open);
      QVERIFY(open != nullptr && open->isEnabled());
      open->click();
    };
    field->BrowseAction()->trigger();
    QCOMPARE(field->FileName(), chosen);
  }

  // The keyboard reaches what the mouse does: the browse button from its
  // field, and Enter presses the focused button.
  void keysOpenTheFileDialogAndPressButtons() {
    q470::test::ModalAnswerer answerer;
    answerer.Choice = QStringLiteral("&Nein");
    QStringList dialogs;
    answerer.OnOtherModal = [&](QWidget* modal) {
      dialogs << modal->windowTitle();
      qobject_cast<QDialog*>(modal)->reject();
    };
    QTest::keyClick(form_->EditFileVon, Qt::Key_Down, Qt::AltModifier);
    QTest::keyClick(form_->EditFileZum, Qt::Key_F4);
    QCOMPARE(dialogs,
             QStringList({"Transferdatei für Messdaten", "Transferdatei mit Kundennummern"}));
    QVERIFY(form_->EditFileVon->BrowseAction()->toolTip().contains(
        QStringLiteral("Alt+Pfeil nach unten")));

    form_->BtSenden->setFocus();
    QTest::keyClick(form_->BtSenden, Qt::Key_Return);
    QTRY_COMPARE(answerer.Boxes.size(), 1u);
    QCOMPARE(answerer.Boxes[0].Title, QStringLiteral("Bestätigung"));
  }

  void nameFiltersFromWindowsFilters_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("two entries") << "Transferdatei *.dat|*.dat|Alle Dateien *.*|*.*"
                                 << QStringList{"Transferdatei *.dat (*.dat)",
                                                "Alle Dateien *.* (*)"};
    QTest::newRow("several patterns") << "Texte|*.txt;*.dat" << QStringList{"Texte (*.txt *.dat)"};
    QTest::newRow("dangling description") << "Nur Text" << QStringList{};
  }
  void nameFiltersFromWindowsFilters() {
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    QCOMPARE(q470::QtNameFilters(filter), expected);
  }

 private:
  static bool IsOfKind(QWidget* control, form::Kind kind) {
    switch (kind) {
      case form::Kind::Label: return qobject_cast<QLabel*>(control) != nullptr;
      case form::Kind::FileNameEdit: return qobject_cast<q470::TFilenameEdit*>(control) != nullptr;
      case form::Kind::RadioGroup: return qobject_cast<q470::TRadioGroup*>(control) != nullptr;
      case form::Kind::Panel: return control->metaObject() == &QFrame::staticMetaObject;
      case form::Kind::Button: return qobject_cast<QPushButton*>(control) != nullptr;
    }
    return false;
  }

  static QString TextOf(QWidget* control) {
    if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text();
    if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
    if (auto* group = qobject_cast<QGroupBox*>(control)) return group->title();
    return QString();
  }

  std::unique_ptr<TFormmain> form_;
};

Q470_WINDOW_TEST_MAIN(FormmainControlsTest)
#include "formmain_controls_test.moc"
