// Only a plain "no" switches the archive off, whichever way a toolkit keeps
// the value; anything else keeps the archive on.
#include <gtest/gtest.h>

#include "formlogic/fake_formmain.h"

namespace q470 {
namespace {

TEST(FormSettings, OnlyAPlainNoSwitchesTheArchiveOff) {
  const struct {
    std::optional<std::variant<std::string, int>> stored;
    bool archive;
  } cases[] = {
      {std::nullopt, true},
      {std::string("false"), false},
      {std::string("FALSE"), false},
      {std::string("0"), false},
      {0, false},
      {1, true},
      {std::string("true"), true},
      {std::string("nein"), true},
      {std::string("falsey"), true},
  };
  for (const auto& c : cases) {
    test::MemoryStore store;
    if (c.stored) store.values["Archive"] = *c.stored;
    EXPECT_EQ(store.Restore().Archive, c.archive);
  }
}

TEST(FormSettings, AStoreSwitchedOffWritesNothing) {
  test::MemoryStore store;
  store.Active = false;
  FormSettings settings;
  settings.EditFileVonFileName = "x.dat";
  store.Save(settings);
  EXPECT_TRUE(store.values.empty());
}

}  // namespace
}  // namespace q470
