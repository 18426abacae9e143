// The window's controls, built from the form's description (form/): texts,
// places, sizes, fonts, tab order. Only what Qt alone needs is decided here.
#include <map>

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "form/formmain_form.h"
#include "window/file_name_edit.h"
#include "window/formmain.h"
#include "window/radio_group.h"
#include "window/window_fonts.h"

namespace q470 {

namespace {

QString Text(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QRect Place(const form::Rect& place) {
  return QRect(place.left, place.top, place.width, place.height);
}

QLabel* MakeLabel(QWidget* parent, const form::Control& control) {
  // A label of its own font gets the font before its text, so that its
  // first size is measured in that font.
  const bool ownFont = !control.font.family.empty();
  auto* label = new QLabel(ownFont ? QString() : Text(control.text), parent);
  label->setObjectName(Text(control.name));
  label->setMargin(0);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->move(control.place.left, control.place.top);
  label->adjustSize();
  if (ownFont) {
    label->setFont(DesignedFont(control.font));
    label->setText(Text(control.text));
    label->adjustSize();
  }
  return label;
}

TFilenameEdit* MakeFileNameEdit(QWidget* parent, const form::Form& form,
                                const form::Control& control) {
  auto* edit = new TFilenameEdit(parent);
  edit->setObjectName(Text(control.name));
  edit->DialogTitle = Text(control.dialogTitle);
  edit->DefaultExt = Text(form.fileDefaultExt);
  edit->Filter = Text(form.fileFilter);
  edit->setGeometry(Place(control.place));
  return edit;
}

TRadioGroup* MakeRadioGroup(QWidget* parent, const form::Control& control) {
  QStringList items;
  for (std::string_view item : control.items) items << Text(item);
  auto* group = new TRadioGroup(Text(control.text), items, control.columns, parent);
  group->setObjectName(Text(control.name));
  group->setGeometry(Place(control.place));
  group->SetItemIndex(control.itemIndex);
  return group;
}

QFrame* MakePanel(QWidget* parent, const form::Control& control) {
  // A single-line border without bevel.
  auto* panel = new QFrame(parent);
  panel->setObjectName(Text(control.name));
  panel->setFrameStyle(QFrame::Box | QFrame::Plain);
  panel->setLineWidth(1);
  panel->setGeometry(Place(control.place));
  return panel;
}

QPushButton* MakeButton(QWidget* parent, const form::Control& control) {
  auto* button = new QPushButton(Text(control.text), parent);
  button->setObjectName(Text(control.name));
  button->setAutoDefault(false);
  button->setGeometry(Place(control.place));
  return button;
}

QWidget* MakeControl(QWidget* parent, const form::Form& form, const form::Control& control) {
  switch (control.kind) {
    case form::Kind::Label: return MakeLabel(parent, control);
    case form::Kind::FileNameEdit: return MakeFileNameEdit(parent, form, control);
    case form::Kind::RadioGroup: return MakeRadioGroup(parent, control);
    case form::Kind::Panel: return MakePanel(parent, control);
    case form::Kind::Button: return MakeButton(parent, control);
  }
  return nullptr;
}

// The control made for `name`, as the member's type.
template <typename Widget>
Widget* Made(const std::map<std::string_view, QWidget*>& made, std::string_view name) {
  auto* widget = qobject_cast<Widget*>(made.at(name));
  Q_ASSERT(widget != nullptr);
  return widget;
}

}  // namespace

void TFormmain::CreateControls() {
  const form::Form& form = form::Formmain();
  setObjectName(Text(form.name));
  setWindowTitle(Text(form.caption));
  // System menu and minimise button; no maximise, no resizing.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(form.clientWidth, form.clientHeight);
  setFont(DefaultWindowFont());

  std::map<std::string_view, QWidget*> made;
  for (const form::Control& control : form.controls) {
    QWidget* parent = control.parent.empty() ? this : made.at(control.parent);
    made[control.name] = MakeControl(parent, form, control);
  }
  Label1 = Made<QLabel>(made, "Label1");
  Labelversion = Made<QLabel>(made, "Labelversion");
  Label2 = Made<QLabel>(made, "Label2");
  Label4 = Made<QLabel>(made, "Label4");
  EditFileZum = Made<TFilenameEdit>(made, "EditFileZum");
  Label5 = Made<QLabel>(made, "Label5");
  EditFileVon = Made<TFilenameEdit>(made, "EditFileVon");
  RG1 = Made<TRadioGroup>(made, "RG1");
  Label6 = Made<QLabel>(made, "Label6");
  Panel1 = Made<QFrame>(made, "Panel1");
  LabelStatus = Made<QLabel>(made, "LabelStatus");
  BtSenden = Made<QPushButton>(made, "BtSenden");
  BtHolen = Made<QPushButton>(made, "BtHolen");
  BtExit = Made<QPushButton>(made, "BtExit");

  // Room for the longest progress text, inside the border.
  LabelStatus->resize(Panel1->width() - 8 - 2, LabelStatus->height());

  SetTabOrder();
}

void TFormmain::SetTabOrder() {
  // The panel takes no focus itself; tabbing passes over it.
  QWidget* last = nullptr;
  const auto follow = [&last](QWidget* next) {
    if (last != nullptr) QWidget::setTabOrder(last, next);
    last = next;
  };
  for (std::string_view name : form::Formmain().tabOrder) {
    auto* control = findChild<QWidget*>(Text(name));
    Q_ASSERT(control != nullptr);
    if (auto* group = qobject_cast<TRadioGroup*>(control)) {
      for (int i = 0; i < group->Count(); ++i) follow(group->Button(i));
    } else {
      follow(control);
    }
  }
}

}  // namespace q470
