// The Windows half of the file calls on real files: what other programs may do to a file the
// program has open, which of the system's errors the user is told of as which cause, and
// what makes two names one file.
#include "file_system-win32.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <optional>

#include "file_system.h"
#include "other_programs_handle-win32.h"
#include "temporary_folder.h"

namespace {

using file_system_win32 = in_temporary_folder;

// Sharing for the other program's opens: it has to admit the access the program already holds.
// With FILE_SHARE_READ alone, the viewer below would fail against the program's GENERIC_WRITE
// handle, whatever that handle allows.
constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// What the last call left, when it failed.
std::optional<system_failure> failure_if(bool failed) {
  if (!failed) return std::nullopt;
  // Has to come right after the failing call, since a later system call may overwrite
  // GetLastError. The temporary owned_file in the rows' expressions lives until this has returned.
  return last_system_failure();
}

}  // namespace

// Holds list.txt open through the program's own function in each row, then acts on it as another
// program; a row fails if the share flags in that function get narrower than the row needs.
TEST_F(file_system_win32, other_programs_may_change_a_file_the_program_has_open) {
  struct case_row {
    const char* what;
    owned_file (*open)(const char* file_name);
    // Done as another program would; true when the system let it be done.
    bool (*other_program)();
  };
  const case_row rows[] = {
      {"an editor writes into the list being read", open_file_for_reading,
       [] {
         other_programs_handle editor(L"list.txt", GENERIC_WRITE, share_all, OPEN_EXISTING);
         DWORD written = 0;
         return editor.opened() && WriteFile(editor.get(), "dog", 3, &written, nullptr) != 0 &&
                written == 3;
       }},
      {"the list being read is renamed", open_file_for_reading,
       [] { return MoveFileExW(L"list.txt", L"list.old", 0) != 0; }},
      {"the list being read is deleted", open_file_for_reading,
       [] { return DeleteFileW(L"list.txt") != 0; }},
      {"a viewer reads a file being written",
       [](const char* file_name) { return take_file_for_writing(file_name).file; },
       [] {
         const other_programs_handle viewer(L"list.txt", GENERIC_READ, share_all, OPEN_EXISTING);
         return viewer.opened();
       }},
  };
  for (const case_row& row : rows) {
    SCOPED_TRACE(row.what);
    // MoveFileExW with no flags does not replace an existing file, so list.old has to be gone
    // before the rename row.
    DeleteFileW(L"list.old");
    folder_.write("list.txt", "cat\n");
    // Open until the end of the iteration: other_program has to meet the live handle, and a
    // deletion asked for meanwhile is complete once it closes, before the next row writes the
    // file.
    const owned_file file = row.open("list.txt");
    ASSERT_TRUE(file.is_open());
    EXPECT_TRUE(row.other_program()) << "Windows error " << GetLastError();
  }
}

TEST(file_system_win32_errors, windows_errors_become_the_causes_the_user_is_told_of) {
  struct case_row {
    unsigned long error;
    failure_cause cause;
  };
  const case_row rows[] = {
      {ERROR_FILE_NOT_FOUND, failure_cause::no_such_file},
      {ERROR_PATH_NOT_FOUND, failure_cause::no_such_file},
      {ERROR_ACCESS_DENIED, failure_cause::no_access},
      {ERROR_SHARING_VIOLATION, failure_cause::busy},
      {ERROR_LOCK_VIOLATION, failure_cause::busy},
      {ERROR_DISK_FULL, failure_cause::no_space},
      {ERROR_HANDLE_DISK_FULL, failure_cause::no_space},
      {ERROR_WRITE_PROTECT, failure_cause::read_only_disk},
      {ERROR_NOT_ENOUGH_MEMORY, failure_cause::out_of_memory},
      {ERROR_OUTOFMEMORY, failure_cause::out_of_memory},
      {ERROR_FILE_TOO_LARGE, failure_cause::too_large},
      {ERROR_TOO_MANY_OPEN_FILES, failure_cause::too_many_open_files},
      {ERROR_CRC, failure_cause::input_output},
      {ERROR_READ_FAULT, failure_cause::input_output},
      {ERROR_WRITE_FAULT, failure_cause::input_output},
      {ERROR_IO_DEVICE, failure_cause::input_output},
      // Any other is told by its number.
      {ERROR_INVALID_NAME, failure_cause::other},
      {ERROR_NETNAME_DELETED, failure_cause::other},
  };
  for (const case_row& row : rows) {
    const system_failure failure = cause_of_windows_error(row.error);
    EXPECT_EQ(failure.cause, row.cause) << row.error;
    // Several errors share a cause, as 2 and 3 (file and path not found) both become no_such_file,
    // so only the unchanged number still tells them apart.
    EXPECT_EQ(failure.number, static_cast<long>(row.error));
  }
}

TEST_F(file_system_win32, a_failed_call_is_told_by_the_systems_own_error) {
  folder_.write("list.txt", "cat\n");
  struct case_row {
    const char* what;
    // The failing call and what it left, or nothing if it did not fail.
    std::optional<system_failure> (*fail)();
    failure_cause cause;
    long number;
  };
  const case_row rows[] = {
      {"a missing file", [] { return failure_if(!open_file_for_reading("missing.txt").is_open()); },
       failure_cause::no_such_file, ERROR_FILE_NOT_FOUND},
      {"a missing folder",
       [] { return failure_if(!open_file_for_reading("missing/list.txt").is_open()); },
       failure_cause::no_such_file, ERROR_PATH_NOT_FOUND},
      // The C runtime would say only "no access" of the two.
      {"a file another program holds for itself, read",
       [] {
         // Sharing 0 makes further opens for reading or writing fail while the holder lives.
         // Should the holder itself not open, failure_if gets false and the row ends at
         // ASSERT_TRUE instead of passing on a wrong error.
         const other_programs_handle holder(L"list.txt", GENERIC_READ, 0, OPEN_EXISTING);
         return failure_if(holder.opened() && !open_file_for_reading("list.txt").is_open());
       },
       failure_cause::busy, ERROR_SHARING_VIOLATION},
      {"a file another program holds for itself, written",
       [] {
         const other_programs_handle holder(L"list.txt", GENERIC_READ, 0, OPEN_EXISTING);
         // The folder's mark does not stop this call: a mark made by this process lets it through,
         // so it is CreateFileW that fails.
         return failure_if(holder.opened() && !take_file_for_writing("list.txt").file.is_open());
       },
       failure_cause::busy, ERROR_SHARING_VIOLATION},
      {"a folder opened as a file",
       [] { return failure_if(!take_file_for_writing(".").file.is_open()); },
       failure_cause::no_access, ERROR_ACCESS_DENIED},
      {"a write to a file open only for reading",
       [] {
         const owned_file file = open_file_for_reading("list.txt");
         if (!file.is_open()) return std::optional<system_failure>();
         return failure_if(write_to_file(file, "dog\n", 4) != 4);
       },
       failure_cause::no_access, ERROR_ACCESS_DENIED},
  };
  for (const case_row& row : rows) {
    SCOPED_TRACE(row.what);
    // An error left by an earlier row could otherwise pass for this one's.
    forget_last_system_failure();
    const std::optional<system_failure> failure = row.fail();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->cause, row.cause);
    EXPECT_EQ(failure->number, row.number);
  }

  forget_last_system_failure();
  // With GetLastError and errno both 0, last_system_failure falls through to its last line,
  // input_output with number 0.
  const system_failure nothing_recorded = last_system_failure();
  EXPECT_EQ(nothing_recorded.cause, failure_cause::input_output);
  EXPECT_EQ(nothing_recorded.number, 0);
}

TEST_F(file_system_win32, two_names_of_one_file_have_one_identity) {
  folder_.write("input.txt", "cat\n");
  folder_.write("list.txt", "cat\n");
  // A hard link is a second name for the same file, so both names give one volume and index.
  // list.txt holds the same bytes but is another file, which shows that contents play no part.
  ASSERT_TRUE(CreateHardLinkW(L"output.txt", L"input.txt", nullptr)) << GetLastError();
  const auto input = identity_of_file("input.txt");
  const auto output = identity_of_file("output.txt");
  const auto list = identity_of_file("list.txt");
  ASSERT_TRUE(input && output && list);
  EXPECT_EQ(*input, *output);
  EXPECT_NE(*input, *list);
  EXPECT_FALSE(identity_of_file("missing.txt"));

  // Known even while another program holds the file for itself.
  const other_programs_handle holder(L"list.txt", GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING);
  ASSERT_TRUE(holder.opened());
  // identity_of_file asks for access 0, which a holder's sharing does not bar; with GENERIC_READ
  // the open would fail and give nothing.
  EXPECT_EQ(identity_of_file("list.txt"), list);
}
