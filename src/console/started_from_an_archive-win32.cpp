// Explorer starts a program from inside a zip in a copy under %TEMP% (Temp1_name.zip\...),
// and so do archivers (7z..., Rar$EX...): the current folder then lies in the temporary
// folder that GetTempPathW names.
#include "started_from_an_archive-win32.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "console_dialogue.h"
#include "console_messages.h"
#include "started_from_an_archive.h"

namespace {

bool is_a_separator(wchar_t character) {
  return character == L'\\' || character == L'/';
}

bool same_names(std::wstring_view one, std::wstring_view other) {
  return CompareStringOrdinal(one.data(), static_cast<int>(one.size()), other.data(),
                              static_cast<int>(other.size()), TRUE) == CSTR_EQUAL;
}

// C:, or \\server\share (a share has no folder above it either).
bool is_the_root_of_a_volume(std::wstring_view path) {
  if (path.size() == 2 && path[1] == L':') return true;
  if (path.size() > 2 && is_a_separator(path[0]) && is_a_separator(path[1])) {
    std::size_t separators = 0;
    for (const wchar_t character : path.substr(2)) separators += is_a_separator(character);
    return separators <= 1;
  }
  return false;
}

std::wstring current_folder() {
  std::wstring folder(GetCurrentDirectoryW(0, nullptr), L'\0');
  folder.resize(GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data()));
  return folder;
}

std::wstring temporary_folder() {
  // At most MAX_PATH + 1 characters and the NUL, by the call's own definition.
  wchar_t folder[MAX_PATH + 2];
  const DWORD length = GetTempPathW(MAX_PATH + 2, folder);
  return length > 0 && length < MAX_PATH + 2 ? std::wstring(folder, length) : std::wstring();
}

}  // namespace

std::wstring full_long_path_of(const std::wstring& path) {
  std::wstring full(GetFullPathNameW(path.c_str(), 0, nullptr, nullptr), L'\0');
  const DWORD full_length =
      GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  full.resize(full_length < full.size() ? full_length : 0);
  std::wstring long_form(GetLongPathNameW(full.c_str(), nullptr, 0), L'\0');
  const DWORD long_length =
      GetLongPathNameW(full.c_str(), long_form.data(), static_cast<DWORD>(long_form.size()));
  // A folder that cannot be looked at keeps the name it was given.
  if (long_length > 0 && long_length < long_form.size()) full.assign(long_form, 0, long_length);
  while (full.size() > 1 && is_a_separator(full.back())) full.pop_back();
  return full;
}

bool folder_lies_within(std::wstring_view folder, std::wstring_view parent) {
  if (parent.empty() || is_the_root_of_a_volume(parent)) return false;
  if (folder.size() < parent.size()) return false;
  if (!same_names(folder.substr(0, parent.size()), parent)) return false;
  // C:\...\Temp holds C:\...\Temp\x, but not C:\...\Temp2.
  return folder.size() == parent.size() || is_a_separator(folder[parent.size()]);
}

void warn_when_started_from_inside_an_archive() {
  const std::wstring temporary = temporary_folder();
  if (temporary.empty()) return;
  if (!folder_lies_within(full_long_path_of(current_folder()), full_long_path_of(temporary)))
    return;
  std::fflush(stdout);
  write_added_message(stderr, started_from_an_archive_warning);
  std::fflush(stderr);
}
