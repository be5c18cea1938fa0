// The program holds its texts in Windows-1251, whatever code pages the system has: they are
// converted from 1251 itself. A console gets them as UTF-16, which it shows whatever its
// code page; a file or a pipe gets the bytes a console program writes there, in the OEM
// code page (866 on a Russian system), or in UTF-8 where that code page cannot show them.
#include "console_code_page-win32.h"

#include <windows.h>

#include <string>

#include "console_code_page.h"
#include "standard_stream_handle-win32.h"

namespace {

constexpr UINT windows_1251 = 1251;

std::wstring utf16_of(std::string_view windows_1251_text) {
  const int size = static_cast<int>(windows_1251_text.size());
  std::wstring wide(size, L'\0');
  // Every byte of code page 1251 is one UTF-16 character.
  const int count =
      MultiByteToWideChar(windows_1251, 0, windows_1251_text.data(), size, wide.data(), size);
  wide.resize(count > 0 ? count : 0);
  return wide;
}

// The text in `code_page`; `fell_short` tells whether the code page could not show all of it.
std::string in_code_page(const std::wstring& wide, UINT code_page, bool* fell_short) {
  const int size = static_cast<int>(wide.size());
  const bool can_fall_short = code_page != CP_UTF8;
  BOOL used_default = FALSE;
  const int length = WideCharToMultiByte(code_page, 0, wide.data(), size, nullptr, 0, nullptr,
                                         can_fall_short ? &used_default : nullptr);
  std::string bytes(length > 0 ? length : 0, '\0');
  WideCharToMultiByte(code_page, 0, wide.data(), size, bytes.data(), length, nullptr,
                      can_fall_short ? &used_default : nullptr);
  *fell_short = used_default != FALSE || (size > 0 && length <= 0);
  return bytes;
}

HANDLE console_of(std::FILE* stream) {
  const HANDLE handle = handle_of_descriptor(_fileno(stream));
  DWORD mode = 0;
  if (handle == nullptr || !GetConsoleMode(handle, &mode)) return nullptr;
  return handle;
}

}  // namespace

std::wstring text_for_console(std::string_view windows_1251_text) {
  std::wstring with_carriage_returns;
  for (const wchar_t character : utf16_of(windows_1251_text)) {
    if (character == L'\n') with_carriage_returns += L'\r';
    with_carriage_returns += character;
  }
  return with_carriage_returns;
}

std::string text_for_redirected_output(std::string_view windows_1251_text, unsigned code_page) {
  const std::wstring wide = utf16_of(windows_1251_text);
  bool fell_short = false;
  std::string bytes = in_code_page(wide, code_page, &fell_short);
  if (fell_short) bytes = in_code_page(wide, CP_UTF8, &fell_short);
  return bytes;
}

void write_to_console(std::FILE* stream, std::string_view windows_1251_text) {
  const HANDLE handle = console_of(stream);
  if (handle != nullptr) {
    // What the C runtime still holds goes first, so that nothing overtakes anything.
    std::fflush(stream);
    const std::wstring text = text_for_console(windows_1251_text);
    DWORD written = 0;
    WriteConsoleW(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    return;
  }
  // Through the C runtime's stream, which writes every line end as CR LF.
  const std::string bytes = text_for_redirected_output(windows_1251_text, GetOEMCP());
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
}

bool standard_output_is_a_terminal() {
  return console_of(stdout) != nullptr;
}
