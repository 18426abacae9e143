/*
 * Builds form Controls. Make sets the name, kind and place that every other maker starts from.
 * Each other maker then fills in only the fields its kind uses, leaving the rest at Control's
 * defaults.
 */
#include "form/form_parts.h"

#include <utility>

namespace q470::form {

Control Make(std::string_view name, Kind kind, Rect place) {
  Control control;
  control.name = name;
  control.kind = kind;
  control.place = place;
  return control;
}

Control Label(std::string_view name, std::string_view text, Font font, int left, int top,
              std::string_view parent) {
  // A width and height of 0 make the label take its own size from its text and font.
  Control label = Make(name, Kind::Label, {left, top, 0, 0});
  label.parent = parent;
  label.text = text;
  label.font = font;
  return label;
}

Control WrappedLabel(std::string_view name, Rect place, std::string_view text) {
  Control label = Make(name, Kind::Label, place);
  label.text = text;
  return label;
}

Control FileNameEdit(std::string_view name, std::string_view dialogTitle, int top) {
  // Every file-name edit gets the same left, width and height, so two edits differ only in their
  // top.
  Control edit = Make(name, Kind::FileNameEdit, {28, top, 373, 21});
  edit.dialogTitle = dialogTitle;
  return edit;
}

Control RadioGroup(std::string_view name, std::string_view caption, Rect place,
                   std::vector<std::string_view> items, int columns, int itemIndex) {
  Control group = Make(name, Kind::RadioGroup, place);
  group.text = caption;
  group.items = std::move(items);
  group.columns = columns;
  // The item chosen at start is stored as given, without any check against the size of items.
  group.itemIndex = itemIndex;
  return group;
}

Control Button(std::string_view name, std::string_view text, Rect place) {
  Control button = Make(name, Kind::Button, place);
  button.text = text;
  return button;
}

Control List(std::string_view name, Rect place, std::vector<std::string_view> columns,
             std::vector<int> columnWidths) {
  Control list = Make(name, Kind::List, place);
  // A list keeps its column headings in items, the same field that holds a radio group's buttons.
  list.items = std::move(columns);
  list.columnWidths = std::move(columnWidths);
  return list;
}

}  // namespace q470::form
