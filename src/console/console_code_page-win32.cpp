// The program holds its texts in Windows-1251, whatever code pages the system has: they are
// converted from 1251 itself. A console gets them as UTF-16, which it shows whatever its
// code page; a file or a pipe gets the bytes a console program writes there, in the OEM
// code page (866 on a Russian system), or in UTF-8 where that code page has no Russian
// letters.
#include "console_code_page-win32.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "console_code_page.h"
#include "standard_stream_handle-win32.h"
#include "windows_1251.h"

namespace {

constexpr UINT windows_1251 = 1251;

std::wstring utf16_of(std::string_view windows_1251_text) {
  const int size = static_cast<int>(windows_1251_text.size());
  std::wstring wide(size, L'\0');
  // Every byte of code page 1251 is one UTF-16 character.
  const int count =
      MultiByteToWideChar(windows_1251, 0, windows_1251_text.data(), size, wide.data(), size);
  wide.resize(count > 0 ? count : 0);
  // The arrow, which code page 1251 lacks, is held in a byte it leaves unused.
  if (wide.size() == windows_1251_text.size())
    for (std::size_t i = 0; i < wide.size(); ++i)
      if (windows_1251_text[i] == arrow_in_messages) wide[i] = L'\u2192';
  return wide;
}

// The text in `code_page`; `fell_short` tells whether the code page could not show all of it.
// The system's best fit is kept out: it differs between systems (Wine makes « a <, Windows
// does not), so what a code page lacks is the program's own business.
std::string in_code_page(std::wstring_view wide, UINT code_page, bool* fell_short) {
  const int size = static_cast<int>(wide.size());
  // UTF-8 shows everything, and its conversion takes neither the flag nor a default.
  const bool can_fall_short = code_page != CP_UTF8;
  const DWORD flags = can_fall_short ? WC_NO_BEST_FIT_CHARS : 0;
  const char* const default_character = can_fall_short ? "?" : nullptr;
  BOOL used_default = FALSE;
  BOOL* const used_default_pointer = can_fall_short ? &used_default : nullptr;
  const int length = WideCharToMultiByte(code_page, flags, wide.data(), size, nullptr, 0,
                                         default_character, used_default_pointer);
  std::string bytes(length > 0 ? length : 0, '\0');
  WideCharToMultiByte(code_page, flags, wide.data(), size, bytes.data(), length, default_character,
                      used_default_pointer);
  *fell_short = used_default != FALSE || (size > 0 && length <= 0);
  return bytes;
}

// What stands for a character a code page lacks: the plain look of the typographic ones
// that code page 1251 has and 866 has not, a question mark for the rest.
const wchar_t* plain_equivalent_of(wchar_t character) {
  switch (character) {
    case L'\u00AB':  // «
    case L'\u00BB':  // »
    case L'\u201C':  // “
    case L'\u201D':  // ”
    case L'\u201E':  // „
      return L"\"";
    case L'\u2018':  // ‘
    case L'\u2019':  // ’
    case L'\u201A':  // ‚
    case L'\u2039':  // ‹
    case L'\u203A':  // ›
      return L"'";
    case L'\u2013':  // –
    case L'\u2014':  // —
    case L'\u00AD':  // soft hyphen
      return L"-";
    case L'\u00A0':  // no-break space
      return L" ";
    case L'\u2026':  // …
      return L"...";
    case L'\u2192':  // →
      return L"->";
    case L'\u2022':  // •
      return L"*";
    case L'\u20AC':  // €
      return L"EUR";
    case L'\u2116':  // №
      return L"N";
    case L'\u00A9':  // ©
      return L"(C)";
    case L'\u00AE':  // ®
      return L"(R)";
    case L'\u2122':  // ™
      return L"(TM)";
    case L'\u00B1':  // ±
      return L"+-";
    case L'\u00A6':  // ¦
      return L"|";
    default:
      return L"?";
  }
}

std::string bytes_for_redirected_output(std::wstring_view wide, UINT code_page) {
  bool fell_short = false;
  std::string bytes = in_code_page(wide, code_page, &fell_short);
  if (!fell_short) return bytes;
  // Only a text with something the code page lacks is looked at one character at a time.
  std::wstring plain;
  for (const wchar_t character : wide) {
    bool lacking = false;
    in_code_page(std::wstring_view(&character, 1), code_page, &lacking);
    if (lacking)
      plain += plain_equivalent_of(character);
    else
      plain += character;
  }
  return in_code_page(plain, code_page, &fell_short);
}

bool is_the_first_half_of_a_surrogate_pair(wchar_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

// The rest of a console's text in the form the C runtime's stream takes, which adds the CR of
// every line end itself.
std::wstring without_added_carriage_returns(std::wstring_view console_text) {
  std::wstring text;
  for (std::size_t i = 0; i < console_text.size(); ++i) {
    if (console_text[i] == L'\r' && i + 1 < console_text.size() && console_text[i + 1] == L'\n')
      continue;
    text += console_text[i];
  }
  return text;
}

// Through the C runtime's stream, which writes every line end as CR LF.
void write_redirected(std::FILE* stream, std::wstring_view wide) {
  // Chosen once, so that every message of a run is in the same encoding.
  static const UINT code_page = code_page_for_redirected_output(GetOEMCP());
  const std::string bytes = bytes_for_redirected_output(wide, code_page);
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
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

unsigned code_page_for_redirected_output(unsigned oem_code_page) {
  if (oem_code_page == CP_UTF8) return CP_UTF8;
  std::wstring letters = L"\u0401\u0451";
  for (wchar_t letter = L'\u0410'; letter <= L'\u044F'; ++letter) letters += letter;
  bool fell_short = false;
  const std::string bytes = in_code_page(letters, oem_code_page, &fell_short);
  if (fell_short) return CP_UTF8;
  // Every letter must come back as itself: a code page that only writes something for it
  // has no Russian letters a reader would see.
  const int size = static_cast<int>(bytes.size());
  std::wstring back(bytes.size(), L'\0');
  const int count = MultiByteToWideChar(oem_code_page, MB_ERR_INVALID_CHARS, bytes.data(), size,
                                        back.data(), size);
  back.resize(count > 0 ? count : 0);
  return back == letters ? oem_code_page : CP_UTF8;
}

std::string text_for_redirected_output(std::string_view windows_1251_text, unsigned code_page) {
  return bytes_for_redirected_output(utf16_of(windows_1251_text), code_page);
}

std::size_t write_in_console_pieces(std::wstring_view text,
                                    const std::function<std::size_t(std::wstring_view)>& write) {
  std::size_t taken = 0;
  while (taken < text.size()) {
    const std::size_t left = text.size() - taken;
    std::size_t length = std::min(left, longest_console_write);
    // A pair is shown only whole: its first half waits for the next piece.
    if (length < left && is_the_first_half_of_a_surrogate_pair(text[taken + length - 1])) --length;
    const std::size_t written = write(text.substr(taken, length));
    if (written == 0) break;
    taken += std::min(written, length);
  }
  return taken;
}

void write_to_console(std::FILE* stream, std::string_view windows_1251_text) {
  const HANDLE console = console_of(stream);
  if (console == nullptr) {
    write_redirected(stream, utf16_of(windows_1251_text));
    return;
  }
  // What the C runtime still holds goes first, so that nothing overtakes anything.
  std::fflush(stream);
  const std::wstring text = text_for_console(windows_1251_text);
  const std::size_t taken = write_in_console_pieces(text, [console](std::wstring_view piece) {
    DWORD written = 0;
    if (!WriteConsoleW(console, piece.data(), static_cast<DWORD>(piece.size()), &written, nullptr))
      return std::size_t{0};
    return static_cast<std::size_t>(written);
  });
  if (taken == text.size()) return;
  // A console that refuses the text still gets the rest, as the bytes a file would.
  write_redirected(stream, without_added_carriage_returns(std::wstring_view(text).substr(taken)));
}
