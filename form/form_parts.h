// The pieces both forms are written with: one maker per kind of control,
// so that a form's table reads as the form looks.
#pragma once

#include <string_view>
#include <vector>

#include "form/formmain_form.h"

namespace q470::form {

inline constexpr Font kArial13Bold{"Arial", 13, true};
inline constexpr Font kArial11{"Arial", 11, false};
inline constexpr Font kArial11Bold{"Arial", 11, true};
// The window's font, which every control without its own uses.
inline constexpr Font kMsSansSerif11{"MS Sans Serif", 11, false};

// RG1's items, in the order of FileType (export/file_type.h); the archive's
// dialog offers the same.
inline const std::vector<std::string_view> kFileTypeItems = {"Kompatibel 330 (BimschV,CO)",
                                                             "ZIV 2000", "CSV Typenkennung"};

Control Make(std::string_view name, Kind kind, Rect place);
// A label of its text's own size at (left, top).
Control Label(std::string_view name, std::string_view text, Font font, int left, int top,
              std::string_view parent = {});
// A label of a fixed place whose text is broken into lines to fit it.
Control WrappedLabel(std::string_view name, Rect place, std::string_view text = {});
Control FileNameEdit(std::string_view name, std::string_view dialogTitle, int top);
Control RadioGroup(std::string_view name, std::string_view caption, Rect place,
                   std::vector<std::string_view> items, int columns, int itemIndex);
Control Button(std::string_view name, std::string_view text, Rect place);
Control List(std::string_view name, Rect place, std::vector<std::string_view> columns,
             std::vector<int> columnWidths);

}  // namespace q470::form
