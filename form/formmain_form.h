// The main window's form without any toolkit: caption, client size, designed
// position, and each control's kind, parent, text, font, place and size, in
// the order the controls are created; then the tab order. Texts are UTF-8.
// The archive's dialog is described the same way (form/formarchiv_form.h).
#pragma once

#include <string_view>
#include <vector>

namespace q470::form {

// A List is a table of rows with a heading per column, one row chosen at most.
enum class Kind { Label, FileNameEdit, RadioGroup, Panel, Button, List };

struct Font {
  std::string_view family;  // empty: the window's font
  int pixels = 0;
  bool bold = false;
};

struct Rect {
  int left = 0;
  int top = 0;
  // Width and height 0: a label's own size, from its text and font; a label
  // of a fixed size breaks its text into lines.
  int width = 0;
  int height = 0;
};

struct Control {
  std::string_view name;
  Kind kind = Kind::Label;
  std::string_view parent;  // empty: the form itself
  std::string_view text;    // a label's or button's text, a radio group's caption
  Font font;
  Rect place;  // relative to the parent's client area
  // File-name edits: the browse dialog's title; a button that asks for a
  // file: its dialog's title.
  std::string_view dialogTitle;
  // Radio groups: the items, filled column by column, and the one chosen at
  // start. Lists: the columns' headings.
  std::vector<std::string_view> items;
  int columns = 0;
  int itemIndex = -1;
  std::vector<int> columnWidths;  // lists: each column's width
};

struct Form {
  std::string_view name;
  std::string_view caption;
  int clientWidth = 0;
  int clientHeight = 0;
  int left = 0;  // the designed position of the frame, used when none is stored
  int top = 0;
  Font font;  // the window's font, which every control without its own uses
  // What every file-name edit's browse dialog offers, Windows style:
  // "Description|patterns|Description|patterns".
  std::string_view fileFilter;
  std::string_view fileDefaultExt;
  std::vector<Control> controls;  // parents before their children
  // Names; a radio group stands for its buttons in item order. A control
  // that takes no focus itself (a panel) only passes it on.
  std::vector<std::string_view> tabOrder;
  // The inputs that are off while a job runs: what starts a job or changes
  // what it works on. The close button is not among them: its close waits.
  std::vector<std::string_view> offDuringJob;
};

// TFormmain's form.
const Form& Formmain();

// The control of that name, or nullptr.
const Control* FindControl(const Form& form, std::string_view name);

// Whether a control of this kind takes the keyboard focus.
bool TakesFocus(Kind kind);

}  // namespace q470::form
