#include "form/formmain_form.h"

#include <algorithm>

#include "form/form_parts.h"

namespace q470::form {

namespace {

Form MakeFormmain() {
  Form form;
  form.name = "Formmain";
  form.caption = "Quillon 470";
  // The client area that a Windows frame of 4 px borders and a 19 px caption
  // turns into the designed outer size of 437 x 403.
  form.clientWidth = 429;
  form.clientHeight = 376;
  form.left = 464;
  form.top = 227;
  form.font = kMsSansSerif11;
  form.fileFilter = "Transferdatei *.dat|*.dat|Alle Dateien *.*|*.*";
  form.fileDefaultExt = "DAT";
  form.controls = {
      Label("Label1", "Dateninterface für KT470", kArial13Bold, 32, 18),
      // The version number is added when the window is shown.
      Label("Labelversion", "Version", kArial11, 32, 38),
      Label("Label2", "Quillon Messtechnik-Software", kArial11Bold, 32, 56),
      Label("Label4", "Transferdatei Kundenummern zum KT470", {}, 28, 84),
      FileNameEdit("EditFileZum", "Transferdatei mit Kundennummern", 100),
      Label("Label5", "Transferdatei Messdaten vom KT470", {}, 28, 128),
      FileNameEdit("EditFileVon", "Transferdatei für Messdaten", 142),
      RadioGroup("RG1", "Dateityp", {28, 168, 373, 61}, kFileTypeItems, 2, 0),
      Label("Label6", "Status", {}, 28, 234),
      // A single-line border without bevel.
      Make("Panel1", Kind::Panel, {28, 251, 373, 25}),
      Label("LabelStatus", "-", kArial11Bold, 8, 4, "Panel1"),
      Button("BtSenden", "Kundennummern zum KT470 senden", {28, 293, 217, 25}),
      Button("BtHolen", "Messdaten vom KT470 holen", {28, 323, 217, 25}),
      Button("BtExit", "Schliessen", {320, 321, 75, 25}),
      // Above "Schliessen", as large; last, so that the others keep their
      // Win32 control identifiers.
      Button("BtArchiv", "Archiv…", {320, 291, 75, 25}),
  };
  form.tabOrder = {"BtExit",      "BtArchiv", "BtSenden", "EditFileZum",
                   "EditFileVon", "Panel1",   "BtHolen",  "RG1"};
  form.offDuringJob = {"BtHolen", "BtSenden", "BtArchiv", "EditFileZum", "EditFileVon", "RG1"};
  return form;
}

}  // namespace

const Form& Formmain() {
  static const Form form = MakeFormmain();
  return form;
}

const Control* FindControl(const Form& form, std::string_view name) {
  const auto found = std::ranges::find(form.controls, name, &Control::name);
  return found == form.controls.end() ? nullptr : &*found;
}

bool TakesFocus(Kind kind) {
  switch (kind) {
    case Kind::FileNameEdit:
    case Kind::RadioGroup:
    case Kind::Button:
    case Kind::List: return true;
    case Kind::Label:
    case Kind::Panel: return false;
  }
  return false;
}

}  // namespace q470::form
