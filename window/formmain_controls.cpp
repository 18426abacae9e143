// The window's controls, built from the form's description (form/) by
// window/form_controls.h: texts, places, sizes, fonts, tab order.
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "form/formmain_form.h"
#include "window/file_name_edit.h"
#include "window/form_controls.h"
#include "window/formmain.h"
#include "window/radio_group.h"
#include "window/window_fonts.h"

namespace q470 {

void TFormmain::CreateControls() {
  const form::Form& form = form::Formmain();
  setObjectName(FormText(form.name));
  setWindowTitle(FormText(form.caption));
  // System menu and minimise button; no maximise, no resizing.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(form.clientWidth, form.clientHeight);
  setFont(DefaultWindowFont());

  const std::map<std::string_view, QWidget*> made = MakeControls(this, form);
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
  BtArchiv = Made<QPushButton>(made, "BtArchiv");

  // Room for the longest progress text, inside the border.
  LabelStatus->resize(Panel1->width() - 8 - 2, LabelStatus->height());

  SetTabOrder(this, form);
}

}  // namespace q470
