// The form's description is consistent in itself: the window is built by
// walking it, so a dangling parent or a control missing from the tab order
// would only show up as a crash or a control the keyboard cannot reach.
#include "form/formmain_form.h"

#include <algorithm>
#include <set>
#include <string_view>

#include <gtest/gtest.h>

namespace q470::form {
namespace {

TEST(FormmainFormTest, NamesAreUnique) {
  // insert gives false as second on a name already seen, which flags the duplicate.
  std::set<std::string_view> names;
  for (const Control& control : Formmain().controls)
    EXPECT_TRUE(names.insert(control.name).second) << control.name;
}

TEST(FormmainFormTest, ParentsArePanelsMadeBeforeTheirChildren) {
  const std::vector<Control>& controls = Formmain().controls;
  for (auto it = controls.begin(); it != controls.end(); ++it) {
    if (it->parent.empty()) continue;
    const auto parent =
        std::find_if(controls.begin(), it, [&](const Control& c) { return c.name == it->parent; });
    // ASSERT stops here, because parent would be the control itself and its kind would be checked
    // wrongly.
    ASSERT_NE(parent, it) << it->name;
    EXPECT_EQ(parent->kind, Kind::Panel) << it->name;
  }
}

TEST(FormmainFormTest, TabOrderListsEveryFocusableControlOnce) {
  const Form& form = Formmain();
  std::set<std::string_view> listed;
  for (std::string_view name : form.tabOrder) {
    EXPECT_TRUE(listed.insert(name).second) << name << " twice";
    // Each listed name must name a real control; the loop below makes every focusable kind appear
    // in the list.
    EXPECT_NE(FindControl(form, name), nullptr) << name;
  }
  for (const Control& control : form.controls) {
    if (TakesFocus(control.kind)) {
      EXPECT_TRUE(listed.contains(control.name)) << control.name;
    }
  }
}

TEST(FormmainFormTest, ControlsLieInsideTheClientArea) {
  const Form& form = Formmain();
  for (const Control& control : form.controls) {
    // Only controls without a parent are checked against the client width and height.
    if (!control.parent.empty()) continue;
    EXPECT_GE(control.place.left, 0) << control.name;
    EXPECT_GE(control.place.top, 0) << control.name;
    EXPECT_LE(control.place.left + control.place.width, form.clientWidth) << control.name;
    EXPECT_LE(control.place.top + control.place.height, form.clientHeight) << control.name;
  }
}

TEST(FormmainFormTest, RadioGroupsChooseOneOfTheirItems) {
  for (const Control& control : Formmain().controls) {
    if (control.kind != Kind::RadioGroup) continue;
    EXPECT_GT(control.columns, 0) << control.name;
    EXPECT_GE(control.itemIndex, 0) << control.name;
    // itemIndex must lie in [0, items.size()), so an empty items list always fails.
    EXPECT_LT(control.itemIndex, static_cast<int>(control.items.size())) << control.name;
  }
}

TEST(FormmainFormTest, FindControlFindsByNameOnly) {
  const Form& form = Formmain();
  ASSERT_NE(FindControl(form, "BtHolen"), nullptr);
  EXPECT_EQ(FindControl(form, "BtHolen")->kind, Kind::Button);
  // An unknown name gives nullptr rather than some default control.
  EXPECT_EQ(FindControl(form, "NoSuchControl"), nullptr);
}

}  // namespace
}  // namespace q470::form
