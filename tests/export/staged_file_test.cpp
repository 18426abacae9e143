// A file written in pieces and named when complete: the name of another
// file is never taken over (two fetches in the same second), and a file
// dropped before it is named leaves nothing behind.
#include "export/staged_file.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace q470 {
namespace {

TEST(StagedFile, NeverTakesTheNameOfAnotherFile) {
  const test::TempFolder folder("staged");
  const std::string other = folder.Write("image.txt", "the other fetch's image");
  StagedFile file(folder.Folder(), FileAccess::OwnerOnly);
  ASSERT_TRUE(file.Write("this fetch's image"));
  EXPECT_EQ(file.Publish(other), StagedFile::Named::NameTaken);
  EXPECT_EQ(folder.Read("image.txt"), "the other fetch's image");
  EXPECT_EQ(file.Publish(folder.Path("image~02.txt")), StagedFile::Named::Done);
  EXPECT_EQ(folder.Read("image~02.txt"), "this fetch's image");
  EXPECT_EQ(folder.Names().size(), 2u);
}

TEST(StagedFile, DroppedUnnamedLeavesNothing) {
  const test::TempFolder folder("staged");
  {
    StagedFile file(folder.Folder(), FileAccess::OwnerOnly);
    ASSERT_TRUE(file.Write("half an image"));
    ASSERT_EQ(folder.Names().size(), 1u);
  }
  EXPECT_TRUE(folder.Names().empty());
}

}  // namespace
}  // namespace q470
