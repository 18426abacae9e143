// The archive's dialog in Qt, opened by "Archiv…": built as its table says,
// the images newest first as --archive-list lists them, a damaged one shown
// but never chosen, the notes of an empty archive and one switched off, and
// the transfer file made from the chosen image byte for byte as
// `quillon470-cli --from-archive` makes it, in the file the file dialog
// names. The images come from real fetches of the CLI.
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>

#include "form/formarchiv_form.h"
#include "support/files.h"
#include "support/run_program.h"
#include "support/sim_process.h"
#include "window/form_checks.h"
#include "window/form_storage.h"
#include "window/formarchiv.h"
#include "window/formmain.h"
#include "window/modal_answerer.h"
#include "window/radio_group.h"
#include "window/window_test_main.h"

using q470::TFormarchiv;
using q470::TFormmain;
using q470::test::FormText;
namespace form = q470::form;
namespace fs = std::filesystem;

namespace {

const std::string kCli = Q470_BIN_DIR "/quillon470-cli";

q470::test::ProgramResult Cli(const std::vector<std::string>& args) {
  return q470::test::RunProgram(kCli, args);
}

// --archive-list's lines as fields.
std::vector<QStringList> ArchiveList() {
  std::vector<QStringList> lines;
  for (const QString& line : QString::fromStdString(Cli({"--archive-list"}).out).split('\n')) {
    if (!line.isEmpty()) lines.push_back(line.split('\t'));
  }
  return lines;
}

// "2024-05-17 14:03:22" as the dialog shows it.
QString German(const QString& iso) {
  return iso.mid(8, 2) + '.' + iso.mid(5, 2) + '.' + iso.left(4) + iso.mid(10);
}

}  // namespace

class FormarchivTest : public QObject {
  Q_OBJECT

 private slots:
  // Two devices fetched by the CLI, the second newer; then a damaged image,
  // newest of all.
  void initTestCase() {
    for (const fs::path& memory :
         {q470::test::kSessions / "kompatibel_e1" / "memory.txt", q470::test::kDeviceMemory}) {
      q470::test::SimProcess device(memory.string());
      const auto fetched =
          Cli({"--port", device.DevicePath(), "/E3", folder_.filePath("x.dat").toStdString()});
      QCOMPARE(fetched.exitStatus, 0);
    }
    const std::vector<QStringList> images = ArchiveList();
    QCOMPARE(images.size(), 2u);
    damaged_ = fs::path(images.front()[4].toStdString()).parent_path() /
               "20240517-140322-ZIV_KT470_0012345.kt470.txt";
    q470::test::WriteFile(damaged_, "record 0612412241800\r\n");
    fs::last_write_time(
        damaged_, fs::last_write_time(images.front()[4].toStdString()) + std::chrono::seconds(1));
  }

  void init() {
    QFile::remove(q470::TFormStorage::Location());
    form_ = std::make_unique<TFormmain>(std::vector<std::string>{});
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  }
  void cleanup() { form_.reset(); }

  void dialogFollowsItsTable() {
    TFormarchiv dialog(form_.get(), form_->App(), Setup());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const form::Form& designed = form::Formarchiv();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Archiv"));
    QCOMPARE(dialog.size(), QSize(designed.clientWidth, designed.clientHeight));
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    for (const form::Control& control : designed.controls) {
      auto* widget = dialog.findChild<QWidget*>(FormText(control.name));
      QVERIFY2(widget != nullptr, control.name.data());
      QVERIFY(q470::test::IsOfKind(widget, control.kind));
      QCOMPARE(widget->parentWidget(), &dialog);
      QCOMPARE(widget->pos(), QPoint(control.place.left, control.place.top));
      if (control.place.width > 0)
        QCOMPARE(widget->size(), QSize(control.place.width, control.place.height));
      if (control.name == "LabelHinweis") continue;  // the logic's
      QString text = FormText(control.text);
      if (control.kind == form::Kind::List) {
        QStringList headings;
        for (std::string_view heading : control.items) headings << FormText(heading);
        text = headings.join('|');
        for (std::size_t i = 0; i < control.columnWidths.size(); ++i)
          QCOMPARE(dialog.ListAbrufe->columnWidth(static_cast<int>(i)), control.columnWidths[i]);
      }
      QCOMPARE(q470::test::TextOf(widget), text);
    }
    // Written out, not taken from the table.
    QCOMPARE(q470::test::TextOf(dialog.ListAbrufe),
             QStringLiteral("Zeitpunkt|Gerät|Messdaten|Kunden"));
    QCOMPARE(dialog.BtErstellen->text(), QStringLiteral("Transferdatei erstellen"));
    QCOMPARE(dialog.BtOrdner->text(), QStringLiteral("Ordner öffnen"));
    QCOMPARE(dialog.RGTyp->Count(), 3);
  }

  // The rows are --archive-list's lines, the damaged image among them as
  // "beschädigt"; the newest image that can be chosen is chosen.
  void rowsAreTheArchiveListNewestFirst() {
    TFormarchiv dialog(form_.get(), form_->App(), Setup());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const std::vector<QStringList> listed = ArchiveList();
    QTreeWidget* list = dialog.ListAbrufe;
    QCOMPARE(list->topLevelItemCount(), 3);
    QCOMPARE(RowTexts(list, 0), QStringList({"17.05.2024 14:03:22", "beschädigt", "", ""}));
    QCOMPARE(list->topLevelItem(0)->flags(), Qt::NoItemFlags);
    for (int row = 1; row < 3; ++row) {
      const QStringList& line = listed[static_cast<std::size_t>(row - 1)];
      QCOMPARE(RowTexts(list, row), QStringList({German(line[0]), line[1], line[2], line[3]}));
      QVERIFY(list->topLevelItem(row)->flags() & Qt::ItemIsSelectable);
    }
    QCOMPARE(list->selectedItems(), QList<QTreeWidgetItem*>{list->topLevelItem(1)});
    QVERIFY(dialog.BtErstellen->isEnabled());
    QVERIFY(dialog.BtOrdner->isEnabled());
    QCOMPARE(dialog.LabelHinweis->text(), QString());
  }

  // Neither a click nor the keys choose the damaged row.
  void aDamagedRowIsNeverChosen() {
    TFormarchiv dialog(form_.get(), form_->App(), Setup());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTreeWidget* list = dialog.ListAbrufe;
    const QRect damaged = list->visualItemRect(list->topLevelItem(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, damaged.center());
    QCOMPARE(list->selectedItems(), QList<QTreeWidgetItem*>{list->topLevelItem(1)});
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Home);
    QCOMPARE(list->selectedItems(), QList<QTreeWidgetItem*>{list->topLevelItem(1)});
    QVERIFY(dialog.BtErstellen->isEnabled());
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->selectedItems(), QList<QTreeWidgetItem*>{list->topLevelItem(2)});
  }

  // From "Archiv…": the dialog gets RG1's type and starts the file dialog
  // at EditFileVon's name; each type makes the CLI's file of that image.
  void makesTheFileTheCliMakesOfTheChosenImage_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("fetchSwitch");
    QTest::newRow("Kompatibel 330") << 0 << "/E";
    QTest::newRow("ZIV 2000") << 1 << "/E3";
    QTest::newRow("CSV Typenkennung") << 2 << "/E2";
  }
  void makesTheFileTheCliMakesOfTheChosenImage() {
    QFETCH(int, item);
    QFETCH(QString, fetchSwitch);
    const QString suggested = folder_.filePath(QStringLiteral("vorgabe.dat"));
    const QString made = folder_.filePath(QStringLiteral("aus-dem-archiv-%1.dat").arg(item));
    form_->EditFileVon->SetFileName(suggested);
    form_->RG1->SetItemIndex(2 - item);  // the dialog starts with RG1's, then takes its own

    q470::test::ModalAnswerer answerer;
    int dialogRg = -1;
    QString fileDialogStart;
    answerer.OnOtherModal = [&](QWidget* modal) {
      if (auto* dialog = qobject_cast<TFormarchiv*>(modal)) {
        dialogRg = dialog->RGTyp->ItemIndex();
        dialog->ListAbrufe->setCurrentItem(dialog->ListAbrufe->topLevelItem(2));
        dialog->RGTyp->SetItemIndex(item);
        // Its own loop: the file dialog comes up inside the click.
        QTimer::singleShot(0, dialog, [dialog] {
          dialog->BtErstellen->click();
          dialog->BtSchliessen->click();
        });
      } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
        fileDialogStart = files->selectedFiles().value(0);
        QCOMPARE(files->acceptMode(), QFileDialog::AcceptSave);
        files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(made);
        files->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->click();
      }
    };
    form_->BtArchiv->click();

    QCOMPARE(dialogRg, 2 - item);
    QCOMPARE(fileDialogStart, suggested);
    QCOMPARE(answerer.Lines(), QStringList());
    QCOMPARE(form_->LabelStatus->text(), QStringLiteral("Fertig"));
    const std::string cliMade = folder_.filePath(QStringLiteral("cli.dat")).toStdString();
    const QStringList image = ArchiveList()[1];  // the third row, the second image
    QCOMPARE(Cli({"--from-archive", image[4].toStdString(), fetchSwitch.toStdString(), cliMade})
                 .exitStatus,
             0);
    const std::string bytes = q470::test::ReadFile(made.toStdString());
    QVERIFY(!bytes.empty());
    QVERIFY(bytes == q470::test::ReadFile(cliMade));
    // Nothing of the window changed.
    QCOMPARE(form_->EditFileVon->FileName(), suggested);
    QCOMPARE(form_->RG1->ItemIndex(), 2 - item);
  }

  void notesForAnEmptyArchiveAndOneSwitchedOff() {
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    QTemporaryDir empty;
    qputenv("XDG_DATA_HOME", QFile::encodeName(empty.path()));
    TFormmain form({});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    q470::FormarchivSetup setup = Setup();
    setup.Folder = empty.filePath(QStringLiteral("Quillon470/archive/")).toStdString();
    {
      TFormarchiv dialog(&form, form.App(), setup);
      dialog.show();
      QVERIFY(QTest::qWaitForWindowExposed(&dialog));
      QCOMPARE(dialog.LabelHinweis->text(), QStringLiteral("Noch kein Abruf im Archiv"));
      QCOMPARE(dialog.ListAbrufe->topLevelItemCount(), 0);
      QVERIFY(!dialog.BtErstellen->isEnabled());
      QVERIFY(dialog.BtOrdner->isEnabled());
    }
    qputenv("XDG_DATA_HOME", dataHome);

    // Switched off in the settings file: said so, where, and how to undo it.
    QSettings(q470::TFormStorage::Location(), QSettings::IniFormat)
        .setValue("Main/Archive", "false");
    TFormmain off({});
    off.show();
    QVERIFY(QTest::qWaitForWindowExposed(&off));
    QString note;
    q470::test::ModalAnswerer answerer;
    answerer.OnOtherModal = [&](QWidget* modal) {
      auto* dialog = qobject_cast<TFormarchiv*>(modal);
      QVERIFY(dialog != nullptr);
      note = dialog->LabelHinweis->text();
      // Images written before it was switched off stay at hand.
      QCOMPARE(dialog->ListAbrufe->topLevelItemCount(), 3);
      QTest::keyClick(dialog, Qt::Key_Escape);
    };
    off.BtArchiv->click();
    QCOMPARE(note, "Das Archiv ist ausgeschaltet: Archive=false in den Einstellungen (" +
                       q470::TFormStorage::Location() +
                       ", [Main]).\nZum Einschalten diesen Eintrag löschen und das Programm neu "
                       "starten.");
    QFile::remove(q470::TFormStorage::Location());
  }

 private:
  q470::FormarchivSetup Setup() const {
    q470::FormarchivSetup setup;
    setup.Folder = damaged_.parent_path().string() + "/";
    return setup;
  }

  static QStringList RowTexts(QTreeWidget* list, int row) {
    QStringList texts;
    for (int column = 0; column < list->columnCount(); ++column)
      texts << list->topLevelItem(row)->text(column);
    return texts;
  }

  QTemporaryDir folder_;
  fs::path damaged_;
  std::unique_ptr<TFormmain> form_;
};

Q470_WINDOW_TEST_MAIN(FormarchivTest)
#include "formarchiv_test.moc"
