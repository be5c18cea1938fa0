// The saves of list.txt as Windows' sharing rules tell them, run under Wine, which applies
// those rules between Windows programs: the other programs are handles the test opens.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <optional>
#include <string>

#include "list_save_watch.h"
#include "other_programs_handle-win32.h"
#include "paced_time.h"
#include "temporary_folder.h"
#include "working_files.h"

namespace {

using list_save_watch_win32 = in_temporary_folder;

std::string read_all(const owned_file& file) {
  std::string bytes(64, '\0');
  const long count = read_from_file(file, bytes.data(), bytes.size());
  bytes.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
  return bytes;
}

}  // namespace

TEST_F(list_save_watch_win32, a_program_holding_the_list_for_writing_is_a_save_at_work) {
  using state = list_save_state;
  struct case_row {
    const char* what;
    DWORD access;
    DWORD sharing;
    bool opened;
    state expected;
  };
  const case_row rows[] = {
      {"nobody else", 0, 0, true, state::finished},
      {"an editor saving, letting others read", GENERIC_WRITE, FILE_SHARE_READ, true,
       state::writer_at_work},
      {"a writer sharing everything", GENERIC_WRITE,
       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true, state::writer_at_work},
      {"a reader keeping writers out, as this program's look", GENERIC_READ, FILE_SHARE_READ, true,
       state::finished},
      {"a holder sharing nothing", GENERIC_READ, 0, false, state::finished},
  };
  for (const case_row& row : rows) {
    SCOPED_TRACE(row.what);
    folder_.write("list.txt", "B\n");
    std::optional<other_programs_handle> other;
    if (row.access != 0) {
      other.emplace(L"list.txt", row.access, row.sharing, OPEN_EXISTING);
      ASSERT_TRUE(other->opened());
    }
    const auto watch = watch_the_saves_of(list_txt);
    SetLastError(0);
    const owned_file file = watch->open_the_list();
    ASSERT_EQ(file.is_open(), row.opened);
    if (!row.opened) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
      continue;
    }
    EXPECT_EQ(read_all(file), "B\n") << "read as it is";
    EXPECT_EQ(watch->state_after_reading(), row.expected);
  }
}

// The look keeps writers out while it reads, but not an editor that renames the list away to
// begin its save: the reading goes on in the old file.
TEST_F(list_save_watch_win32, the_list_can_be_renamed_away_while_it_is_read) {
  folder_.write("list.txt", "A\n");
  const auto watch = watch_the_saves_of(list_txt);
  const owned_file file = watch->open_the_list();
  ASSERT_TRUE(file.is_open());
  EXPECT_TRUE(MoveFileExW(L"list.txt", L"list.txt.bak", 0)) << GetLastError();
  EXPECT_EQ(read_all(file), "A\n");
}

// The wait opens the list again after each of its pauses; the editor finishes at a pause the
// test chooses, or never, and the wait is over after the longest wait, or at once when it is
// over already.
TEST_F(list_save_watch_win32, the_wait_ends_when_the_writer_lets_go_or_when_it_is_over) {
  folder_.write("list.txt", "A\n");
  std::optional<other_programs_handle> editor;
  editor.emplace(L"list.txt", GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING);
  ASSERT_TRUE(editor->opened());
  int pauses = 0;
  bool lets_go = true;
  paced_time time([&] {
    if (++pauses == 3 && lets_go) editor.reset();
  });
  const auto watch = watch_the_saves_of(list_txt);
  {
    wait_for_another_program wait(time);
    EXPECT_TRUE(watch->wait_for_the_writer(wait));
  }
  EXPECT_EQ(pauses, 3);

  editor.emplace(L"list.txt", GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING);
  ASSERT_TRUE(editor->opened());
  lets_go = false;
  pauses = 0;
  {
    wait_for_another_program wait(time);
    EXPECT_FALSE(watch->wait_for_the_writer(wait));
  }
  EXPECT_EQ(pauses, pauses_in_the_longest_wait);

  pauses = 0;
  wait_for_another_program over(time, std::chrono::milliseconds(0));
  EXPECT_FALSE(watch->wait_for_the_writer(over));
  EXPECT_EQ(pauses, 0);
}
