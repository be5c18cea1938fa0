// On Windows the console shows the OEM code page (866 on a Russian system), while the
// program holds its texts in the ANSI one (1251): CharToOemA translates between them.
#include <windows.h>

#include <string>

#include "console_code_page.h"

std::string convert_to_console_code_page(std::string_view windows_1251_text) {
  // A std::string is NUL-terminated, as CharToOemA needs; the translation keeps the
  // length, so it is done in place on this copy.
  std::string converted(windows_1251_text);
  CharToOemA(converted.data(), converted.data());
  return converted;
}
