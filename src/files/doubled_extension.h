// A working file saved under its name with ".txt" once more: Windows Explorer hides known
// extensions, so a file the user names "list.txt" there becomes "list.txt.txt", and the
// program then finds, or makes, an empty list.txt beside it.
#ifndef REPLACE_BY_LIST_DOUBLED_EXTENSION_H_
#define REPLACE_BY_LIST_DOUBLED_EXTENSION_H_

#include <optional>
#include <string>
#include <string_view>

// The name of a file in the current folder that is `name` followed by ".txt", in any letter
// case ("list.txt.txt", "List.TXT.txt"), as it is spelt there; nothing when there is none
// or the folder cannot be read.
std::optional<std::string> file_with_the_extension_twice(std::string_view name);

#endif  // REPLACE_BY_LIST_DOUBLED_EXTENSION_H_
