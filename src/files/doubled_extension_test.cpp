/*
 * Puts near misses in the folder first, which must give nothing, then one real match.
 */
#include "doubled_extension.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "temporary_folder.h"

namespace {

class doubled_extension : public in_temporary_folder {};

}  // namespace

TEST_F(doubled_extension, finds_the_working_name_with_txt_once_more_in_any_case) {
  EXPECT_EQ(file_with_the_extension_twice("list.txt"), std::nullopt);
  folder_.write("list.txt", "");
  folder_.write("xlist.txt.txt", "кот\nпёс\n\n");
  folder_.write("list.txt.txt.txt", "кот\nпёс\n\n");
  // A folder with exactly the wanted name is no match, since only regular files count.
  std::filesystem::create_directory(folder_.path_of("input.txt.txt"));
  EXPECT_EQ(file_with_the_extension_twice("list.txt"), std::nullopt);
  EXPECT_EQ(file_with_the_extension_twice("input.txt"), std::nullopt);
  folder_.write("List.TXT.txt", "кот\nпёс\n\n");
  // The name comes back as spelt on disk, not in small letters.
  EXPECT_EQ(file_with_the_extension_twice("list.txt"), "List.TXT.txt");
}
