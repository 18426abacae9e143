// The window's command-line mode: which job runs with which file type and
// file name, the boxes on the way, the exit status, and that the stored
// settings are neither used nor overwritten. The device port given in
// KT470_PORT does not exist, so every job that reaches the link ends on
// "KT470 nicht gefunden".
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "window/file_name_edit.h"
#include "window/form_storage.h"
#include "window/formmain.h"
#include "window/radio_group.h"
#include "window/modal_answerer.h"
#include "window/window_test_main.h"

using q470::TFormmain;

namespace {

const QString kStoredVon = QStringLiteral("gespeichert-von.dat");
const QString kStoredZum = QStringLiteral("gespeichert-zum.dat");
// The box's second line names the port and where it came from.
const QString kNotFound =
    QStringLiteral("Fehler: KT470 nicht gefunden\nDie Schnittstelle ") +
    qEnvironmentVariable("KT470_PORT") +
    QStringLiteral(" gibt es nicht (angegeben in der Umgebungsvariablen KT470_PORT).");
const QString kS2 = QStringLiteral("Informationen: Parameter /S2 nicht bekannt");

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class CommandLineWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(!qEnvironmentVariableIsEmpty("KT470_PORT"));
    QVERIFY(!QFile::exists(qEnvironmentVariable("KT470_PORT")));
    // A plain customer file: fine for "/S", no ZIV 2000 file for "/S3".
    QFile customers(folder_.filePath("kunden.dat"));
    QVERIFY(customers.open(QIODevice::WriteOnly));
    customers.write("Meier Hans                              12345           07\r\n");
  }

  void init() {
    q470::FormSettings stored;
    stored.EditFileVonFileName = QFile::encodeName(kStoredVon).toStdString();
    stored.EditFileZumFileName = QFile::encodeName(kStoredZum).toStdString();
    stored.Position = q470::ScreenPoint{100, 80};
    q470::TFormStorage().Save(stored);
  }

  void jobSwitchesRunOneJobAndEnd_data() {
    QTest::addColumn<QString>("parameters");  // "{dir}" is the test's folder
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("fileVon");
    QTest::addColumn<QString>("fileZum");
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("exitStatus");

    QTest::newRow("/E2 fetches as CSV")
        << "/E2 {dir}/mess.dat" << QStringList{kNotFound} << "{dir}/mess.dat"
        << "" << 2 << 2;
    QTest::newRow("/e3 in lower case fetches as ZIV")
        << "/e3 {dir}/mess.dat" << QStringList{kNotFound} << "{dir}/mess.dat"
        << "" << 1 << 2;
    QTest::newRow("/E without a name fetches into an empty one")
        << "/E" << QStringList{kNotFound} << ""
        << "" << 0 << 2;
    QTest::newRow("file then /s sends plain, unconfirmed")
        << "{dir}/kunden.dat /s" << QStringList{kNotFound} << ""
        << "{dir}/kunden.dat" << 0 << 2;
    // Only the send runs, and with RG1 on "ZIV 2000": the plain file is refused as no ZIV file.
    QTest::newRow("/E /S3: the later switch wins")
        << "/E /S3 {dir}/kunden.dat"
        << QStringList{"Informationen: Datei ist nicht nach ZIV 2000!?"} << ""
        << "{dir}/kunden.dat" << 1 << 3;
    QTest::newRow("/S2 /E1: the box first, then the fetch")
        << "/S2 /E1 {dir}/y.dat" << QStringList{kS2, kNotFound} << "{dir}/y.dat"
        << "" << 0 << 2;
    QTest::newRow("/S2 alone runs nothing") << "/S2" << QStringList{kS2} << ""
                                            << "" << 0 << 64;
    QTest::newRow("send of a missing file")
        << "/S1 {dir}/fehlt.dat" << QStringList{"Fehler: Datei {dir}/fehlt.dat nicht gefunden !"}
        << ""
        << "{dir}/fehlt.dat" << 0 << 3;
    QTest::newRow("a later file name replaces an earlier one")
        << "{dir}/a.dat /E2 {dir}/b.dat" << QStringList{kNotFound} << "{dir}/b.dat"
        << "" << 2 << 2;
  }
  void jobSwitchesRunOneJobAndEnd() {
    QFETCH(QString, parameters);
    QFETCH(QStringList, boxes);
    QFETCH(QString, fileVon);
    QFETCH(QString, fileZum);
    QFETCH(int, item);
    QFETCH(int, exitStatus);
    const QByteArray settingsBefore = ReadAll(q470::TFormStorage::Location());

    q470::test::ModalAnswerer answerer;
    TFormmain form(Parameters(parameters));
    QSignalSpy terminated(&form, &TFormmain::Terminated);
    form.show();
    QVERIFY(terminated.wait(20000));

    QCOMPARE(terminated.count(), 1);
    QCOMPARE(terminated.first().first().toInt(), exitStatus);
    QCOMPARE(answerer.Lines(), WithFolder(boxes));
    QCOMPARE(form.EditFileVon->FileName(), WithFolder(fileVon));
    QCOMPARE(form.EditFileZum->FileName(), WithFolder(fileZum));
    QCOMPARE(form.RG1->ItemIndex(), item);
    QVERIFY(form.BtHolen->isEnabled());

    // Storing is off: even a close afterwards leaves the settings alone.
    form.close();
    QCOMPARE(ReadAll(q470::TFormStorage::Location()), settingsBefore);
  }

  // Restored from the taskbar, the window is shown again (a spontaneous
  // show event): the first showing's work is not done again. The command
  // line's job does not run a second time, and the user's edits stay.
  void restoringTheWindowRunsNothingAgain() {
    q470::test::ModalAnswerer answerer;
    TFormmain form(Parameters(QStringLiteral("/S2")));
    QSignalSpy terminated(&form, &TFormmain::Terminated);
    QSignalSpy ticks(form.Timer1, &QTimer::timeout);
    form.show();
    QVERIFY(terminated.wait(20000));
    form.EditFileVon->SetFileName(QStringLiteral("neu.dat"));

    form.showMinimized();
    QTRY_VERIFY(form.isMinimized());
    form.showNormal();
    QTRY_VERIFY(!form.isMinimized());
    // A second job would start one tick after the showing.
    ticks.clear();
    QTRY_VERIFY(ticks.count() >= 3);
    QCOMPARE(terminated.count(), 1);
    QCOMPARE(answerer.Lines(), QStringList{kS2});
    QCOMPARE(form.EditFileVon->FileName(), QStringLiteral("neu.dat"));
  }

  void parametersWithoutJobSwitchLeaveTheWindowOpen_data() {
    QTest::addColumn<QString>("parameters");
    QTest::newRow("/X is a file name") << "/X";
    QTest::newRow("two file names") << "{dir}/a.dat {dir}/b.dat";
  }
  void parametersWithoutJobSwitchLeaveTheWindowOpen() {
    QFETCH(QString, parameters);
    q470::test::ModalAnswerer answerer;
    TFormmain form(Parameters(parameters));
    QSignalSpy terminated(&form, &TFormmain::Terminated);
    form.show();
    QTRY_VERIFY(form.Logic().CommandLineDone);

    QCOMPARE(terminated.count(), 0);
    QVERIFY(form.isVisible());
    QVERIFY(answerer.Boxes.empty());
    QCOMPARE(form.EditFileVon->FileName(), kStoredVon);
    QCOMPARE(form.EditFileZum->FileName(), kStoredZum);
    QCOMPARE(form.RG1->ItemIndex(), 0);

    // Interactive use: names typed now are stored on closing.
    form.EditFileVon->SetFileName(QStringLiteral("neu.dat"));
    QVERIFY(form.close());
    QCOMPARE(q470::TFormStorage().Restore().EditFileVonFileName, std::string("neu.dat"));
  }

 private:
  QString WithFolder(QString text) const {
    return text.replace(QStringLiteral("{dir}"), folder_.path());
  }
  QStringList WithFolder(QStringList texts) const {
    for (QString& text : texts) text = WithFolder(text);
    return texts;
  }
  std::vector<std::string> Parameters(const QString& line) const {
    std::vector<std::string> parameters;
    for (const QString& parameter : WithFolder(line).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      parameters.push_back(QFile::encodeName(parameter).toStdString());
    }
    return parameters;
  }

  QTemporaryDir folder_;
};

Q470_WINDOW_TEST_MAIN(CommandLineWindowTest)
#include "command_line_window_test.moc"
