// The comparison of folders behind the Windows check, apart so that tests can give it paths.
#ifndef REPLACE_BY_LIST_STARTED_FROM_AN_ARCHIVE_WIN32_H_
#define REPLACE_BY_LIST_STARTED_FROM_AN_ARCHIVE_WIN32_H_

#include <string>
#include <string_view>

// The full path of `path`, in long names where the folder exists (a temporary folder is often
// given as C:\Users\IVANOV~1\...), without a separator at the end.
std::wstring full_long_path_of(const std::wstring& path);

// Whether `folder` is `parent` or lies below it, two paths as full_long_path_of gives them,
// compared without regard to case as Windows compares file names. A parent that is the root
// of a drive holds nothing in this sense: a temporary folder set to C:\ would otherwise make
// every folder of the drive look like the inside of an archive.
bool folder_lies_within(std::wstring_view folder, std::wstring_view parent);

#endif  // REPLACE_BY_LIST_STARTED_FROM_AN_ARCHIVE_WIN32_H_
