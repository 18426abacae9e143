/*
 * Implements the Qt file-name field and its file dialog. The constructor puts a browse action
 * inside the field's right end; triggering it, or pressing Alt+Down or F4 in keyPressEvent, runs
 * Browse. Browse builds its dialog through MakeBrowseDialog and MakeFileDialog and copies the
 * first chosen file back into the field. QtNameFilters turns the Windows-style filter string into
 * the list of name filters the dialog shows.
 */
#include "window/file_name_edit.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStyle>

namespace q470 {

TFilenameEdit::TFilenameEdit(QWidget* parent) : QLineEdit(parent) {
  browse_ = addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
  browse_->setToolTip(QStringLiteral("Durchsuchen (Alt+Pfeil nach unten oder F4)"));
  connect(browse_, &QAction::triggered, this, &TFilenameEdit::Browse);
}

std::unique_ptr<QFileDialog> TFilenameEdit::MakeBrowseDialog() {
  auto dialog = MakeFileDialog(window(), DialogTitle, Filter, DefaultExt, text());
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  return dialog;
}

std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* parent, const QString& title,
                                            const QString& filter, const QString& defaultExt,
                                            const QString& current) {
  auto dialog = std::make_unique<QFileDialog>(parent, title);
  // Qt's own dialog shows the filter descriptions exactly as given.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setOption(QFileDialog::HideNameFilterDetails);
  // The file is written: a name that does not exist yet is fine.
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setNameFilters(QtNameFilters(filter));
  dialog->setDefaultSuffix(defaultExt);
  // Only when the folder of the current name exists does the dialog start there with that name
  // selected; otherwise it keeps Qt's default folder.
  const QString name = current.trimmed();
  if (!name.isEmpty()) {
    const QFileInfo info(QDir::fromNativeSeparators(name));
    if (info.absoluteDir().exists()) {
      dialog->setDirectory(info.absolutePath());
      dialog->selectFile(info.fileName());
    }
  }
  return dialog;
}

void TFilenameEdit::keyPressEvent(QKeyEvent* event) {
  // The browse button is reached from the keyboard as a combo box's list is.
  const bool altDown = event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier;
  const bool f4 = event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier;
  if (altDown || f4) {
    browse_->trigger();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void TFilenameEdit::Browse() {
  std::unique_ptr<QFileDialog> dialog = MakeBrowseDialog();
  // A cancelled dialog leaves the text as it was.
  if (dialog->exec() != QDialog::Accepted) return;
  const QStringList chosen = dialog->selectedFiles();
  // Qt hands back forward slashes; the field gets native separators, backslashes on Windows.
  if (!chosen.isEmpty()) setText(QDir::toNativeSeparators(chosen.first()));
}

QStringList QtNameFilters(const QString& windowsFilter) {
  const QStringList parts = windowsFilter.split(QLatin1Char('|'));
  QStringList filters;
  // Parts come in description/patterns pairs, so a trailing description without patterns is
  // dropped; for example "A|*.dat;*.*" gives "A (*.dat *)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& pattern : patterns) {
      pattern = pattern.trimmed();
      if (pattern == QLatin1String("*.*")) pattern = QStringLiteral("*");
    }
    filters << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return filters;
}

}  // namespace q470
