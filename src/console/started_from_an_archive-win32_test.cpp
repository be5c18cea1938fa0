// Which current folders count as the inside of an archive that Windows unpacked into the
// temporary folder, whatever form the system gives their paths in.
#include "started_from_an_archive-win32.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "temporary_folder.h"

TEST(started_from_an_archive_win32, a_folder_counts_when_it_is_the_temporary_folder_or_below_it) {
  const std::wstring temporary = L"C:\\Users\\Ivan\\AppData\\Local\\Temp";
  struct case_row {
    std::wstring folder;
    std::wstring parent;
    bool expected;
  };
  const case_row rows[] = {
      {temporary + L"\\Temp1_replace-by-list-windows.zip", temporary, true},
      {temporary + L"\\7zO4C1A\\replace-by-list", temporary, true},
      {temporary, temporary, true},
      // Names that differ in case name the same folder, Cyrillic ones too.
      {L"c:\\users\\ivan\\appdata\\local\\temp\\x", temporary, true},
      {L"C:\\Users\\Иван\\Temp\\Temp1_a.zip", L"C:\\USERS\\ИВАН\\TEMP", true},
      // Beside it, not in it.
      {L"C:\\Users\\Ivan\\AppData\\Local\\Temp2", temporary, false},
      {L"C:\\Users\\Ivan\\AppData\\Local\\Tem", temporary, false},
      {L"C:\\Users\\Ivan\\AppData\\Local", temporary, false},
      {L"D:\\Users\\Ivan\\AppData\\Local\\Temp\\x", temporary, false},
      {L"C:\\Users\\Ivan\\Documents\\replace-by-list", temporary, false},
      // A temporary folder at the root of a drive or a share would take in everything there.
      {L"C:\\Users\\Ivan\\Documents", L"C:", false},
      {L"\\\\server\\share\\work", L"\\\\server\\share", false},
      {L"\\\\server\\share\\temp\\x", L"\\\\server\\share\\temp", true},
      {L"C:\\x", L"", false},
  };
  for (const case_row& row : rows) {
    EXPECT_EQ(folder_lies_within(row.folder, row.parent), row.expected)
        << std::filesystem::path(row.folder).string() << " in "
        << std::filesystem::path(row.parent).string();
  }
}

// The current folder and the temporary folder come from different calls, which may name one
// folder in different forms.
TEST(started_from_an_archive_win32, every_form_of_a_folders_path_gives_the_same_full_path) {
  temporary_folder folder;
  const std::wstring path = std::filesystem::path(folder.path()).wstring();
  const std::wstring expected = full_long_path_of(path);
  ASSERT_FALSE(expected.empty());
  EXPECT_NE(expected.back(), L'\\');
  std::wstring short_form(MAX_PATH * 4, L'\0');
  short_form.resize(GetShortPathNameW(path.c_str(), short_form.data(), MAX_PATH * 4));
  const std::wstring forms[] = {
      path + L"\\",        path + L"\\\\",
      path + L"\\sub\\..", std::filesystem::path(path).generic_wstring(),
      short_form,
  };
  for (const std::wstring& form : forms)
    EXPECT_EQ(full_long_path_of(form), expected) << std::filesystem::path(form).string();
}
