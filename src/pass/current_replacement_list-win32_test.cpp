// The list on Windows, where another program may hold list.txt for itself for a moment.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <optional>
#include <string>

#include "current_replacement_list.h"
#include "other_programs_handle-win32.h"
#include "paced_time.h"
#include "temporary_folder.h"
#include "working_files.h"

namespace {

using current_list_win32 = in_temporary_folder;

}  // namespace

// An antivirus scan, a sync client or an editor saving holds the file without sharing it for
// a moment: the look waits that out, and only a hold that lasts is the failure. The holder
// lets go at a pause the test chooses, so that the look surely met the hold first.
TEST_F(current_list_win32, a_list_held_for_a_moment_is_waited_out_and_a_lasting_hold_fails) {
  folder_.write("list.txt", "A\n1\n\n");
  for (const bool at_the_first_look : {true, false}) {
    SCOPED_TRACE(at_the_first_look ? "at the first look" : "at a later look");
    std::optional<other_programs_handle> holder;
    int pauses = 0;
    paced_time time([&] {
      if (++pauses == 3) holder.reset();
    });
    current_replacement_list list(list_txt, time);
    if (!at_the_first_look) {
      ASSERT_FALSE(list.bring_up_to_date(1));
    }
    folder_.write("list.txt", "B\n1\n\n");
    holder.emplace(L"list.txt", GENERIC_READ, 0, OPEN_EXISTING);
    ASSERT_TRUE(holder->opened());
    ASSERT_FALSE(list.bring_up_to_date(2));
    EXPECT_GE(pauses, 3);
    ASSERT_EQ(list.list().pairs().size(), 1u);
    EXPECT_EQ(list.list().pairs()[0].search_text, "B");
  }

  other_programs_handle holder(L"list.txt", GENERIC_READ, 0, OPEN_EXISTING);
  ASSERT_TRUE(holder.opened());
  int pauses = 0;
  paced_time time([&] { ++pauses; });
  current_replacement_list list(list_txt, time);
  const auto failure = list.bring_up_to_date(7);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->cause, failure_cause::busy);
  EXPECT_EQ(failure->line_number, 0u) << "the first look names no line";
  EXPECT_EQ(pauses, pauses_in_the_longest_wait) << "the longest wait before it counts as held";
}

// A hold longer than a moment is told while it lasts: before the holder lets go, at a pause
// the test chooses, the watcher has heard of it; then that the wait is over, given up when
// the hold outlasts the longest wait.
TEST_F(current_list_win32, a_long_wait_for_a_held_list_is_told_while_it_lasts) {
  struct recording_watcher final : held_file_watcher {
    std::string heard;
    void waiting_longer(const char* file_name) override {
      heard += std::string("waiting for ") + file_name + ", ";
    }
    void wait_over(bool gave_up) override { heard += gave_up ? "gave up" : "let go"; }
  };
  folder_.write("list.txt", "A\n1\n\n");
  for (const bool lets_go : {true, false}) {
    SCOPED_TRACE(lets_go ? "let go after a while" : "never let go");
    std::optional<other_programs_handle> holder;
    holder.emplace(L"list.txt", GENERIC_READ, 0, OPEN_EXISTING);
    ASSERT_TRUE(holder->opened());
    recording_watcher watcher;
    std::string heard_while_held;
    int pauses = 0;
    paced_time time([&] {
      if (++pauses != pauses_in_a_moment + 2 || !lets_go) return;
      heard_while_held = watcher.heard;
      holder.reset();
    });
    current_replacement_list list(list_txt, time);
    list.tell_waits_to(&watcher);
    const auto failure = list.bring_up_to_date(1);
    EXPECT_EQ(failure.has_value(), !lets_go);
    if (lets_go) {
      EXPECT_EQ(heard_while_held, "waiting for list.txt, ");
    }
    EXPECT_EQ(watcher.heard,
              lets_go ? "waiting for list.txt, let go" : "waiting for list.txt, gave up");
  }
}

// An editor saving the list holds it for writing and lets others read: a look that meets
// it waits until it lets go, at a pause the test chooses, and reads the whole save. One
// that never lets go is waited for until the longest wait is over (its pauses), then the
// list is taken as it is, and that line is kept for the user.
TEST_F(current_list_win32, a_list_being_saved_is_read_once_the_editor_lets_go) {
  for (const bool lets_go : {true, false}) {
    SCOPED_TRACE(lets_go ? "the editor lets go" : "the editor never lets go");
    folder_.write("list.txt", "A\n1\n\n");
    std::optional<other_programs_handle> editor;
    int pauses = 0;
    paced_time time([&] {
      if (++pauses != 3 || !lets_go) return;
      DWORD written = 0;
      WriteFile(editor->get(), "\n2\n\n", 4, &written, nullptr);
      editor.reset();
    });
    current_replacement_list list(list_txt, time);
    ASSERT_FALSE(list.bring_up_to_date(1));
    editor.emplace(L"list.txt", GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS);
    ASSERT_TRUE(editor->opened());
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(editor->get(), "B\n1\n\nC", 6, &written, nullptr));
    ASSERT_FALSE(list.bring_up_to_date(2));
    std::string search_texts;
    for (const auto& pair : list.list().pairs()) search_texts += std::string(pair.search_text);
    EXPECT_EQ(search_texts, lets_go ? "BC" : "B");
    EXPECT_EQ(list.first_line_with_a_list_still_being_written(), lets_go ? 0u : 2u);
    EXPECT_EQ(pauses, lets_go ? 3 : pauses_in_the_longest_wait);
  }
}
