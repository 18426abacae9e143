#include "form/formarchiv_form.h"

#include "form/form_parts.h"

namespace q470::form {

namespace {

Form MakeFormarchiv() {
  Form form;
  form.name = "Formarchiv";
  form.caption = "Archiv";
  form.clientWidth = 540;
  form.clientHeight = 368;
  form.font = kMsSansSerif11;
  // The transfer file is asked for as the main window's field asks for it.
  form.fileFilter = Formmain().fileFilter;
  form.fileDefaultExt = Formmain().fileDefaultExt;
  // It asks for the file to write in the file dialog of that title.
  Control create = Button("BtErstellen", "Transferdatei erstellen", {12, 331, 160, 25});
  create.dialogTitle = "Transferdatei für Messdaten";
  form.controls = {
      // As wide as the list: a label measured to its text's size may come
      // out a pixel short of how a toolkit draws it.
      WrappedLabel("Label1", {12, 10, 516, 16}, "Abrufe im Archiv, der neueste zuerst:"),
      List("ListAbrufe", {12, 28, 516, 192}, {"Zeitpunkt", "Gerät", "Messdaten", "Kunden"},
           {130, 236, 70, 60}),
      // Empty unless the list needs a word: no image yet, the archive off.
      WrappedLabel("LabelHinweis", {12, 226, 516, 30}),
      RadioGroup("RGTyp", "Dateityp", {12, 262, 373, 61}, kFileTypeItems, 2, 0),
      create,
      Button("BtOrdner", "Ordner öffnen", {180, 331, 110, 25}),
      Button("BtSchliessen", "Schliessen", {453, 331, 75, 25}),
  };
  form.tabOrder = {"ListAbrufe", "RGTyp", "BtErstellen", "BtOrdner", "BtSchliessen"};
  return form;
}

}  // namespace

const Form& Formarchiv() {
  static const Form form = MakeFormarchiv();
  return form;
}

}  // namespace q470::form
