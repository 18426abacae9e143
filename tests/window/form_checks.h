// What a window test asks of a control made from a form's description
// (form/): whether it is of the kind the table says, and the text it shows.
#pragma once

#include <QAbstractButton>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "form/formmain_form.h"
#include "window/file_name_edit.h"
#include "window/radio_group.h"

namespace q470::test {

inline bool IsOfKind(QWidget* control, form::Kind kind) {
  switch (kind) {
    case form::Kind::Label: return qobject_cast<QLabel*>(control) != nullptr;
    case form::Kind::FileNameEdit: return qobject_cast<q470::TFilenameEdit*>(control) != nullptr;
    case form::Kind::RadioGroup: return qobject_cast<q470::TRadioGroup*>(control) != nullptr;
    case form::Kind::Panel: return control->metaObject() == &QFrame::staticMetaObject;
    case form::Kind::Button: return qobject_cast<QPushButton*>(control) != nullptr;
    case form::Kind::List: return qobject_cast<QTreeWidget*>(control) != nullptr;
  }
  return false;
}

// A list's text is its headings, apart by "|".
inline QString TextOf(QWidget* control) {
  if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text();
  if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
  if (auto* group = qobject_cast<QGroupBox*>(control)) return group->title();
  if (auto* list = qobject_cast<QTreeWidget*>(control)) {
    QStringList headings;
    for (int i = 0; i < list->columnCount(); ++i) headings << list->headerItem()->text(i);
    return headings.join(QLatin1Char('|'));
  }
  return QString();
}

inline QString FormText(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace q470::test
