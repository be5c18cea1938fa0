// The list on Windows, where another program may hold list.txt for itself for a moment.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>

#include "current_replacement_list.h"
#include "other_programs_handle-win32.h"
#include "temporary_folder.h"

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
    current_replacement_list list([&] {
      if (++pauses == 3) holder.reset();
    });
    // Not open: the look opens list.txt by its name.
    working_file_stream stream;
    if (!at_the_first_look) ASSERT_FALSE(list.bring_up_to_date(stream, 1));
    folder_.write("list.txt", "B\n1\n\n");
    holder.emplace(L"list.txt", GENERIC_READ, 0, OPEN_EXISTING);
    ASSERT_TRUE(holder->opened());
    ASSERT_FALSE(list.bring_up_to_date(stream, 2));
    EXPECT_GE(pauses, 3);
    ASSERT_EQ(list.list().pairs().size(), 1u);
    EXPECT_EQ(list.list().pairs()[0].search_text, "B");
  }

  other_programs_handle holder(L"list.txt", GENERIC_READ, 0, OPEN_EXISTING);
  ASSERT_TRUE(holder.opened());
  int pauses = 0;
  current_replacement_list list([&] { ++pauses; });
  working_file_stream stream;
  const auto failure = list.bring_up_to_date(stream, 7);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->cause, failure_cause::busy);
  EXPECT_EQ(failure->line_number, 0u) << "the first look names no line";
  EXPECT_EQ(pauses, 50) << "about a second of looking before it counts as held";
}
