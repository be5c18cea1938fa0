#include "doubled_extension.h"

#include <filesystem>
#include <system_error>

namespace {

// Whether `found`, a file name as the system holds it (UTF-16 on Windows), is `wanted`, an
// ASCII name in small letters, in any letter case.
template <class Character>
bool same_name_in_any_case(const std::basic_string<Character>& found, std::string_view wanted) {
  if (found.size() != wanted.size()) return false;
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    Character character = found[i];
    if (character >= 'A' && character <= 'Z') character = character - 'A' + 'a';
    if (character != static_cast<Character>(wanted[i])) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> file_with_the_extension_twice(std::string_view name) {
  const std::string wanted = std::string(name) + ".txt";
  std::error_code error;
  for (std::filesystem::directory_iterator entry(".", error), end; !error && entry != end;
       entry.increment(error)) {
    const auto found = entry->path().filename().native();
    std::error_code not_a_file;
    if (same_name_in_any_case(found, wanted) && entry->is_regular_file(not_a_file))
      return std::string(found.begin(), found.end());
  }
  return std::nullopt;
}
