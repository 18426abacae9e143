/*
 * Builds the Qt window's controls from the form's description and sets their tab order.
 * MakeControls walks the form's controls in order, creating each through MakeControl under the
 * window or under a parent made earlier, and returns them by name. Each maker sets the object
 * name, which SetTabOrder relies on to find the controls with findChild. FormText converts the
 * description's UTF-8 texts into QString for all of them.
 */
#include "window/form_controls.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "window/file_name_edit.h"
#include "window/radio_group.h"
#include "window/window_fonts.h"

namespace q470 {

namespace {

// The form's left, top, width and height as a QRect, in the same pixels, unscaled.
QRect Place(const form::Rect& place) {
  return QRect(place.left, place.top, place.width, place.height);
}

QLabel* MakeLabel(QWidget* parent, const form::Control& control) {
  // A label of its own font gets the font before its text, so that its
  // first size is measured in that font.
  const bool ownFont = !control.font.family.empty();
  auto* label = new QLabel(ownFont ? QString() : FormText(control.text), parent);
  label->setObjectName(FormText(control.name));
  label->setMargin(0);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  if (control.place.width > 0) {
    // A place of its own: the text is broken into lines to fit.
    label->setWordWrap(true);
    label->setGeometry(Place(control.place));
  } else {
    // Width 0: the label is only placed at its point and adjustSize sizes it to its text.
    label->move(control.place.left, control.place.top);
    label->adjustSize();
  }
  if (ownFont) {
    label->setFont(DesignedFont(control.font));
    label->setText(FormText(control.text));
    // Sized again, since the first adjustSize measured the still empty text.
    if (control.place.width == 0) label->adjustSize();
  }
  return label;
}

TFilenameEdit* MakeFileNameEdit(QWidget* parent, const form::Form& form,
                                const form::Control& control) {
  auto* edit = new TFilenameEdit(parent);
  edit->setObjectName(FormText(control.name));
  edit->DialogTitle = FormText(control.dialogTitle);
  edit->DefaultExt = FormText(form.fileDefaultExt);
  edit->Filter = FormText(form.fileFilter);
  edit->setGeometry(Place(control.place));
  return edit;
}

TRadioGroup* MakeRadioGroup(QWidget* parent, const form::Control& control) {
  QStringList items;
  for (std::string_view item : control.items) items << FormText(item);
  auto* group = new TRadioGroup(FormText(control.text), items, control.columns, parent);
  group->setObjectName(FormText(control.name));
  group->setGeometry(Place(control.place));
  // Checks the item the description marks as checked.
  group->SetItemIndex(control.itemIndex);
  return group;
}

QFrame* MakePanel(QWidget* parent, const form::Control& control) {
  // A single-line border without bevel.
  auto* panel = new QFrame(parent);
  panel->setObjectName(FormText(control.name));
  panel->setFrameStyle(QFrame::Box | QFrame::Plain);
  panel->setLineWidth(1);
  panel->setGeometry(Place(control.place));
  return panel;
}

QPushButton* MakeButton(QWidget* parent, const form::Control& control) {
  auto* button = new QPushButton(FormText(control.text), parent);
  button->setObjectName(FormText(control.name));
  // With autoDefault off, focus does not make the button the default one that Enter presses in a
  // dialog.
  button->setAutoDefault(false);
  button->setGeometry(Place(control.place));
  return button;
}

// Rows of texts under a heading per column, one row chosen at most, as a
// Windows list view in report style.
QTreeWidget* MakeList(QWidget* parent, const form::Control& control) {
  auto* list = new QTreeWidget(parent);
  list->setObjectName(FormText(control.name));
  list->setRootIsDecorated(false);
  list->setItemsExpandable(false);
  list->setUniformRowHeights(true);
  list->setAllColumnsShowFocus(true);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Columns keep their order and the widths set below; the last one does not stretch to fill the
  // list.
  list->header()->setSectionsMovable(false);
  list->header()->setStretchLastSection(false);
  QStringList headings;
  for (std::string_view heading : control.items) headings << FormText(heading);
  list->setHeaderLabels(headings);
  // Only columns listed in columnWidths get a width; the rest keep Qt's default.
  for (std::size_t i = 0; i < control.columnWidths.size(); ++i)
    list->setColumnWidth(static_cast<int>(i), control.columnWidths[i]);
  list->setGeometry(Place(control.place));
  return list;
}

QWidget* MakeControl(QWidget* parent, const form::Form& form, const form::Control& control) {
  switch (control.kind) {
    case form::Kind::Label: return MakeLabel(parent, control);
    case form::Kind::FileNameEdit: return MakeFileNameEdit(parent, form, control);
    case form::Kind::RadioGroup: return MakeRadioGroup(parent, control);
    case form::Kind::Panel: return MakePanel(parent, control);
    case form::Kind::Button: return MakeButton(parent, control);
    case form::Kind::List: return MakeList(parent, control);
  }
  // Reached only for a kind the switch does not name.
  return nullptr;
}

}  // namespace

QString FormText(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::map<std::string_view, QWidget*> MakeControls(QWidget* window, const form::Form& form) {
  std::map<std::string_view, QWidget*> made;
  for (const form::Control& control : form.controls) {
    // A parent must come before its children in form.controls; otherwise at() throws
    // std::out_of_range.
    QWidget* parent = control.parent.empty() ? window : made.at(control.parent);
    // A repeated name replaces the earlier map entry, though that widget stays a child of its
    // parent.
    made[control.name] = MakeControl(parent, form, control);
  }
  return made;
}

void SetTabOrder(QWidget* window, const form::Form& form) {
  QWidget* last = nullptr;
  const auto follow = [&last](QWidget* next) {
    // The first control only starts the chain; each later one is ordered after the previous.
    if (last != nullptr) QWidget::setTabOrder(last, next);
    last = next;
  };
  for (std::string_view name : form.tabOrder) {
    auto* control = window->findChild<QWidget*>(FormText(name));
    Q_ASSERT(control != nullptr);
    // A radio group joins the chain through each of its buttons in turn, not as one widget.
    if (auto* group = qobject_cast<TRadioGroup*>(control)) {
      for (int i = 0; i < group->Count(); ++i) follow(group->Button(i));
    } else {
      follow(control);
    }
  }
}

}  // namespace q470
