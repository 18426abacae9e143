// Qt widgets made from a form's description (form/): one per control, with
// its text, place, size and font, and the tab order. Both the main window
// and the archive's dialog are built with these; only what Qt alone needs
// is decided here.
#pragma once

#include <map>
#include <string_view>

#include <QString>

#include "form/formmain_form.h"

class QWidget;

namespace q470 {

QString FormText(std::string_view utf8);

// The form's controls as children of `window` (or of their panel), by name.
std::map<std::string_view, QWidget*> MakeControls(QWidget* window, const form::Form& form);

// Tabbing walks the form's order; a control that takes no focus is passed
// over, and a radio group is entered at its chosen button.
void SetTabOrder(QWidget* window, const form::Form& form);

// The control made for `name`, as its type.
template <typename Widget>
Widget* Made(const std::map<std::string_view, QWidget*>& made, std::string_view name) {
  auto* widget = qobject_cast<Widget*>(made.at(name));
  Q_ASSERT(widget != nullptr);
  return widget;
}

}  // namespace q470
