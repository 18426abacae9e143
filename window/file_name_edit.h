// A file-name field with a browse button inside its right end. The button
// opens a file dialog with the field's title, filter and default extension,
// starting at the name the field holds; Alt+Down or F4 presses it.
#pragma once

#include <memory>

#include <QLineEdit>
#include <QString>
#include <QStringList>

class QAction;
class QFileDialog;

namespace q470 {

class TFilenameEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TFilenameEdit(QWidget* parent = nullptr);

  QString DialogTitle;
  QString DefaultExt;
  // Windows style: "Description|patterns|Description|patterns".
  QString Filter;

  QString FileName() const { return text(); }
  void SetFileName(const QString& name) { setText(name); }

  // The dialog the browse button shows, ready to run.
  std::unique_ptr<QFileDialog> MakeBrowseDialog();
  // Runs the dialog; a file chosen with OK replaces the text.
  void Browse();
  QAction* BrowseAction() const { return browse_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QAction* browse_;
};

// A file dialog of Qt's own (German where Qt's translations are installed)
// over `parent`: the title, Windows-style filter and default extension of a
// form, starting in the folder of `current` with its name chosen. Any name
// may be chosen, also one that does not exist yet.
std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* parent, const QString& title,
                                            const QString& filter, const QString& defaultExt,
                                            const QString& current);

// "Transferdatei *.dat|*.dat|Alle Dateien *.*|*.*" as Qt name filters. The
// descriptions stay as they are; "*.*" means every file, as on Windows.
QStringList QtNameFilters(const QString& windowsFilter);

}  // namespace q470
