#include "current_replacement_list.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif  // _WIN32

#include <cerrno>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "paced_time.h"
#include "temporary_folder.h"
#include "working_files.h"

namespace {

// Says what the test has it say of the saves of list.txt: each answer in turn, running the
// step of the save that comes with it first; `not_known` once they are all given, so that
// the looks compare readings as where the system cannot tell. Each wait for a writer runs
// the next step of `waits` and answers what it returns; each wait for word of a change, the
// next of `words`, and none left is a wait that ends with no word. Each opening of the list
// takes `each_opening` of `time`, when the test gives one.
class scripted_watch : public list_save_watch {
 public:
  struct answer {
    list_save_state state;
    std::function<void()> step = [] {};
  };
  std::deque<answer> answers;
  std::deque<std::function<bool()>> waits;
  std::deque<std::function<bool()>> words;
  int waits_made = 0;
  // How many openings to come fail as another program's hold without sharing would.
  int held_openings = 0;
  int waits_for_word_made = 0;
  paced_time* time = nullptr;
  std::chrono::milliseconds each_opening{0};

  owned_file open_the_list() override {
    if (time != nullptr) time->let_pass(each_opening);
    if (held_openings == 0) return open_file_for_reading(list_txt);
    --held_openings;
#ifdef _WIN32
    SetLastError(ERROR_SHARING_VIOLATION);
#else
    errno = EBUSY;
#endif  // _WIN32
    return owned_file();
  }
  list_save_state state_after_reading() override {
    if (answers.empty()) return list_save_state::not_known;
    const answer next = answers.front();
    answers.pop_front();
    next.step();
    return next.state;
  }
  bool wait_for_the_writer(wait_for_another_program&) override {
    ++waits_made;
    if (waits.empty()) return false;
    const std::function<bool()> wait = waits.front();
    waits.pop_front();
    return wait();
  }
  bool wait_for_word_of_a_change(wait_for_another_program&) override {
    ++waits_for_word_made;
    if (words.empty()) return false;
    const std::function<bool()> word = words.front();
    words.pop_front();
    return word();
  }
};

// The search texts of a list, one space between; "(none)" for a list without pairs.
std::string search_texts_of(const replacement_list& list) {
  std::string texts;
  for (const auto& pair : list.pairs()) {
    if (!texts.empty()) texts += ' ';
    texts += pair.search_text;
  }
  return texts.empty() ? "(none)" : texts;
}

// A look that meets list.txt as `caught`, with what the watch answers, tells and waits for
// meanwhile, and the list it then takes.
struct look_during_a_save {
  const char* what;
  std::string caught;
  std::deque<scripted_watch::answer> answers;
  std::deque<std::function<bool()>> words;
  std::deque<std::function<bool()>> waits;
  std::string expected;
  int expected_waits_for_word;
};

class current_list : public in_temporary_folder {
 protected:
  // A step of a save the test makes: list.txt written with `bytes`.
  std::function<bool()> writing(const std::string& bytes) {
    return [this, bytes] {
      folder_.write("list.txt", bytes);
      return true;
    };
  }

  // The first search text of the list brought up to date for the next line.
  std::string first_search_text() {
    const std::string all = search_texts();
    return all.substr(0, all.find(' '));
  }

  // The search texts of the list brought up to date for the next line, one space between.
  std::string search_texts() {
    EXPECT_FALSE(list_.bring_up_to_date(++line_number_));
    return search_texts_of(list_.list());
  }

  void start(const std::string& list) { folder_.write("list.txt", list); }

  // Each pause between two readings runs the next step of the save the test makes, or
  // nothing once they are all done: the save goes on while the list waits, on any machine.
  std::deque<std::function<void()>> save_steps_;
  int pauses_ = 0;
  paced_time time_{[this] {
    ++pauses_;
    if (save_steps_.empty()) return;
    const std::function<void()> step = save_steps_.front();
    save_steps_.pop_front();
    step();
  }};
  // Owned by the list.
  scripted_watch* watch_ = new scripted_watch;
  current_replacement_list list_{list_txt, time_, std::unique_ptr<list_save_watch>(watch_)};
  std::size_t line_number_ = 0;
};

}  // namespace

TEST_F(current_list, every_edit_is_seen_whatever_the_file_times_say) {
  start("A\n1\n\n");
  EXPECT_EQ(first_search_text(), "A");
  const auto written_at = std::filesystem::last_write_time("list.txt");
  for (const char* text : {"B", "C", "D"}) {
    // The same size and the same modification time, as on a file system with whole seconds.
    folder_.write("list.txt", std::string(text) + "\n1\n\n");
    std::filesystem::last_write_time("list.txt", written_at);
    EXPECT_EQ(first_search_text(), text);
  }
  // Another file of the same size and time renamed over it.
  folder_.write("list.new", "E\n1\n\n");
  std::filesystem::last_write_time("list.new", written_at);
  std::filesystem::rename(folder_.path_of("list.new"), folder_.path_of("list.txt"));
  EXPECT_EQ(first_search_text(), "E");
  folder_.write("list.txt", "");
  EXPECT_EQ(first_search_text(), "(none)") << "a list that stays empty is used";
}

// A reading of a large list is compared with the list in use piece by piece as it comes, not
// held beside it: a change in any piece, at the ends of one, or of the size, is seen.
TEST_F(current_list, a_large_list_compared_as_it_is_read_sees_every_change) {
  std::string list;
  for (int pair = 0; list.size() < 700'000; ++pair)
    list += "w" + std::to_string(pair) + "\n" + std::to_string(pair % 7) + "\n\n";
  start(list);
  EXPECT_EQ(list_.bring_up_to_date(++line_number_), std::nullopt);
  // Compared whole, not shown: a difference of lists this large takes the test's memory.
  ASSERT_TRUE(list_.list().bytes() == list);
  const std::size_t piece = 1 << 18;  // what a look keeps of a reading at most
  const struct {
    const char* what;
    std::function<void(std::string&)> change;
  } changes[] = {
      {"the first byte", [](std::string& bytes) { bytes[0] = 'v'; }},
      {"a byte a third of the way", [](std::string& bytes) { bytes[bytes.size() / 3] ^= 1; }},
      {"a byte half way", [](std::string& bytes) { bytes[bytes.size() / 2] ^= 1; }},
      {"a byte near the end", [](std::string& bytes) { bytes[bytes.size() - 7] ^= 1; }},
      {"the last byte", [](std::string& bytes) { bytes.back() = 'x'; }},
      {"a byte more", [](std::string& bytes) { bytes += '\n'; }},
      {"a byte less", [](std::string& bytes) { bytes.pop_back(); }},
      {"a piece less", [&](std::string& bytes) { bytes.resize(bytes.size() - piece); }},
      {"the same bytes again", [](std::string&) {}},
  };
  for (const auto& each : changes) {
    each.change(list);
    folder_.write("list.txt", list);
    EXPECT_EQ(list_.bring_up_to_date(++line_number_), std::nullopt) << each.what;
    EXPECT_TRUE(list_.list().bytes() == list) << each.what;
  }
}

TEST_F(current_list, an_unchanged_list_is_read_at_every_look_and_never_waited_for) {
  start("A\n1\n\n");
  for (int line = 0; line < 5; ++line) EXPECT_EQ(first_search_text(), "A");
  EXPECT_EQ(list_.readings(), 5u);
  EXPECT_EQ(pauses_, 0);
}

// Where the system cannot tell a save at work (the watch unscripted), the readings compare.
TEST_F(current_list, a_list_caught_in_the_middle_of_a_save_is_not_used_where_none_can_tell) {
  const auto write = [this](const char* bytes) {
    return [this, bytes] { folder_.write("list.txt", bytes); };
  };
  const auto rename_to_backup = [this] {
    std::filesystem::rename(folder_.path_of("list.txt"), folder_.path_of("list.txt~"));
  };
  const auto remove_backup = [this] { std::filesystem::remove(folder_.path_of("list.txt~")); };
  struct case_row {
    const char* what;
    // The state the look finds the list in, then the steps that finish the save.
    std::function<void()> caught;
    std::deque<std::function<void()>> rest_of_the_save;
  };
  const case_row rows[] = {
      {"emptied in place", write(""), {write("B\n1\n\n")}},
      {"half written in place", write("B\n"), {write("B\n1\n\n")}},
      {"written in place in three steps",
       write(""),
       {write("B"), write("B\n1"), write("B\n1\n\n")}},
      {"renamed away to a backup", rename_to_backup, {[] {}, write("B\n1\n\n"), remove_backup}},
      {"renamed away, then written in two steps",
       rename_to_backup,
       {write(""), write("B\n1\n\n"), remove_backup}},
  };
  for (const case_row& row : rows) {
    SCOPED_TRACE(row.what);
    start("A\n1\n\n");
    EXPECT_EQ(first_search_text(), "A");
    row.caught();
    save_steps_ = row.rest_of_the_save;
    EXPECT_EQ(first_search_text(), "B");
    EXPECT_TRUE(save_steps_.empty());
  }
}

TEST_F(current_list, a_list_gone_for_a_second_or_a_folder_fails_at_that_line) {
  start("A\n1\n\n");
  EXPECT_EQ(first_search_text(), "A");
  ASSERT_TRUE(std::filesystem::remove(folder_.path_of("list.txt")));
  auto failure = list_.bring_up_to_date(3);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->operation, working_file_operation::open_for_reading);
  EXPECT_EQ(failure->cause, failure_cause::no_such_file);
  EXPECT_EQ(failure->line_number, 3u);
  EXPECT_EQ(pauses_, 50) << "about a second of looking before it counts as gone";

  ASSERT_TRUE(std::filesystem::create_directory(folder_.path_of("list.txt")));
  failure = list_.bring_up_to_date(4);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->cause, failure_cause::a_folder);
  EXPECT_EQ(failure->line_number, 4u);
}

TEST_F(current_list, an_emptied_list_is_waited_for_where_none_can_tell) {
  start("A\n1\n\n");
  EXPECT_EQ(first_search_text(), "A");
  folder_.write("list.txt", "");
  // An editor that truncates, then takes its time to write.
  save_steps_ = {[] {}, [] {}, [] {}, [this] { folder_.write("list.txt", "B\n1\n\n"); }};
  EXPECT_EQ(first_search_text(), "B");
  folder_.write("list.txt", "");
  pauses_ = 0;
  EXPECT_EQ(first_search_text(), "(none)");
  EXPECT_GE(pauses_, 50) << "about a second of looking before an empty list is used";
}

// Where the system tells, its word replaces the comparison of readings: no pause is made, a
// save at work is waited for, one that may have met the reading is read again, and what a
// finished save left is taken at once, an empty list included.
TEST_F(current_list, a_list_is_taken_when_the_system_says_its_save_is_finished) {
  const auto write = [this](const std::string& bytes) {
    return [this, bytes] { folder_.write("list.txt", bytes); };
  };
  using state = list_save_state;
  struct case_row {
    const char* what;
    std::string caught;
    std::deque<scripted_watch::answer> answers;
    std::deque<std::function<bool()>> waits;
    std::string expected;
    int expected_readings;
  };
  const std::string whole = "B\n1\n\nC\n2\n\n";
  const std::string half = "B\n1\n\nC";
  const case_row rows[] = {
      {"a writer at work, done within the wait",
       half,
       {{state::writer_at_work}, {state::finished}},
       {writing(whole)},
       "B C",
       2},
      {"a writer at work, then saved again meanwhile",
       "",
       {{state::writer_at_work}, {state::saved_meanwhile, write(whole)}, {state::finished}},
       {writing(half)},
       "B C",
       3},
      {"a save that may have met the reading",
       half,
       {{state::saved_meanwhile, write(whole)}, {state::finished}},
       {},
       "B C",
       2},
      {"a finished save", whole, {{state::finished}}, {}, "B C", 1},
      {"a finished save of an empty list", "", {{state::finished}}, {}, "(none)", 1},
  };
  for (const case_row& row : rows) {
    SCOPED_TRACE(row.what);
    start("A\n1\n\n");
    watch_->answers = {{state::finished}};
    EXPECT_EQ(first_search_text(), "A");
    const std::size_t readings_before = list_.readings();
    folder_.write("list.txt", row.caught);
    watch_->answers = row.answers;
    watch_->waits = row.waits;
    pauses_ = 0;
    EXPECT_EQ(search_texts(), row.expected);
    EXPECT_EQ(list_.readings() - readings_before, static_cast<std::size_t>(row.expected_readings));
    EXPECT_EQ(pauses_, 0) << "no reading is compared with another";
    EXPECT_TRUE(watch_->answers.empty());
    EXPECT_TRUE(watch_->waits.empty());
    EXPECT_EQ(list_.first_line_with_a_list_still_being_written(), 0u);
  }
}

// A program that keeps list.txt open for writing past the wait: the list is taken as it is
// then, the line is kept for the user, and later looks take it at once until the writer is
// done; a writer after that is waited for again.
TEST_F(current_list, a_writer_that_outlasts_the_wait_leaves_the_list_as_it_is) {
  using state = list_save_state;
  start("A\n1\n\n");
  watch_->answers = {{state::finished}};
  EXPECT_EQ(search_texts(), "A");

  folder_.write("list.txt", "B\n1\n\nC");
  watch_->answers = {{state::writer_at_work}, {state::writer_at_work}};
  watch_->waits = {[this] {
    folder_.write("list.txt", "B\n1\n\nC\n2");
    return false;
  }};
  EXPECT_EQ(search_texts(), "B") << "as it is once the wait is over";
  EXPECT_EQ(list_.first_line_with_a_list_still_being_written(), 2u);
  EXPECT_EQ(watch_->waits_made, 1);

  folder_.write("list.txt", "B\n1\n\nC\n2\n\nD");
  watch_->answers = {{state::writer_at_work}};
  EXPECT_EQ(search_texts(), "B C") << "the same writer is not waited for again";
  EXPECT_EQ(watch_->waits_made, 1);

  folder_.write("list.txt", "B\n1\n\nC\n2\n\nD\n3\n\n");
  watch_->answers = {{state::finished}};
  EXPECT_EQ(search_texts(), "B C D");

  folder_.write("list.txt", "E");
  watch_->answers = {{state::writer_at_work}, {state::finished}};
  watch_->waits = {[this] {
    folder_.write("list.txt", "E\n5\n\n");
    return true;
  }};
  EXPECT_EQ(search_texts(), "E") << "a new writer is waited for";
  EXPECT_EQ(watch_->waits_made, 2);
  EXPECT_EQ(list_.first_line_with_a_list_still_being_written(), 2u) << "the first such line stays";
  EXPECT_EQ(pauses_, 0);
}

// Another program holds list.txt without sharing it (an antivirus scan of a large file, a sync
// client): each look waits until it lets go, for up to the longest wait, and only a hold
// that outlasts it is the failure. A wait beyond the second that was always waited without a
// word is kept for the user. The holder lets go after the openings the test chooses.
TEST_F(current_list, a_list_held_by_another_program_is_waited_for_up_to_the_longest_wait) {
  struct case_row {
    int held_openings;
    bool at_the_first_look;
    bool held_for_a_while;
    bool fails;
  };
  const case_row rows[] = {
      {3, true, false, false},
      {pauses_in_a_moment, false, false, false},
      {pauses_in_a_moment + 1, true, true, false},
      {pauses_in_a_moment + 1, false, true, false},
      {pauses_in_the_longest_wait, false, true, false},
      {pauses_in_the_longest_wait + 1, true, false, true},
      {pauses_in_the_longest_wait + 1, false, false, true},
  };
  static_assert(pauses_in_the_longest_wait == 250, "five seconds in pauses of 20 ms");
  for (const case_row& row : rows) {
    SCOPED_TRACE(std::to_string(row.held_openings) +
                 (row.at_the_first_look ? ", first" : ", later"));
    folder_.write("list.txt", "A\n1\n\n");
    int pauses = 0;
    paced_time time([&] { ++pauses; });
    auto* watch = new scripted_watch;
    current_replacement_list list(list_txt, time, std::unique_ptr<list_save_watch>(watch));
    if (!row.at_the_first_look) {
      ASSERT_FALSE(list.bring_up_to_date(1));
    }
    folder_.write("list.txt", "B\n1\n\n");
    watch->held_openings = row.held_openings;
    watch->answers = {{list_save_state::finished}};
    const std::optional<working_file_failure> failure = list.bring_up_to_date(2);
    EXPECT_EQ(pauses, std::min(row.held_openings, pauses_in_the_longest_wait));
    EXPECT_EQ(list.held_for_a_while(), row.held_for_a_while);
    if (row.fails) {
      ASSERT_TRUE(failure);
      EXPECT_EQ(failure->cause, failure_cause::busy);
      EXPECT_EQ(failure->line_number, row.at_the_first_look ? 0u : 2u);
      continue;
    }
    ASSERT_FALSE(failure);
    ASSERT_EQ(list.list().pairs().size(), 1u);
    EXPECT_EQ(list.list().pairs()[0].search_text, "B");
  }
}

// Every wait of a look is measured by its time, not by its pauses: where each opening of the
// list takes a while (a slow disk, a share), a held list is given up, a missing one counts as
// gone and a list saved again and again is taken as it is once the same wall time is over,
// after fewer tries. Each opening here takes 80 ms of the test's clock, each pause 20 ms.
TEST_F(current_list, every_wait_ends_at_its_time_however_long_each_try_takes) {
  start("A\n1\n\n");
  EXPECT_EQ(first_search_text(), "A");
  watch_->time = &time_;
  watch_->each_opening = std::chrono::milliseconds(80);

  watch_->held_openings = 1000;
  auto failure = list_.bring_up_to_date(2);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->cause, failure_cause::busy);
  EXPECT_EQ(pauses_, 50) << "five seconds in tries of 100 ms";

  watch_->held_openings = 0;
  ASSERT_TRUE(std::filesystem::remove(folder_.path_of("list.txt")));
  pauses_ = 0;
  failure = list_.bring_up_to_date(3);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->cause, failure_cause::no_such_file);
  EXPECT_EQ(pauses_, 10) << "a second in tries of 100 ms";

  // Saved anew after every reading, each of which takes a second: the longest wait, from the
  // first reading that met a save, is over at the sixth reading, which read the fifth save.
  folder_.write("list.txt", "B0\n1\n\n");
  watch_->each_opening = std::chrono::seconds(1);
  for (int save = 1; save <= 10; ++save) {
    std::string bytes = "B";
    bytes += std::to_string(save) + "\n1\n\n";
    watch_->answers.push_back(
        {list_save_state::saved_meanwhile, [this, bytes] { folder_.write("list.txt", bytes); }});
  }
  const std::size_t readings_before = list_.readings();
  pauses_ = 0;
  line_number_ = 3;
  EXPECT_EQ(first_search_text(), "B5");
  EXPECT_EQ(list_.readings() - readings_before, 6u);
  EXPECT_EQ(watch_->answers.size(), 4u);
  EXPECT_EQ(pauses_, 0);
}

// A list of more bytes than the search of its texts can number is refused, at the first look
// and at a later one it grew by; a list of just that size is taken. The limit is lowered for
// the test.
TEST_F(current_list, a_list_too_large_for_the_search_is_refused) {
  const std::string ten_bytes = "AB\n12\n\nCD\n";
  for (const bool at_the_first_look : {true, false}) {
    SCOPED_TRACE(at_the_first_look ? "at the first look" : "at a later look");
    paced_time time;
    current_replacement_list list(list_txt, time,
                                  std::unique_ptr<list_save_watch>(new scripted_watch), 10);
    if (!at_the_first_look) {
      folder_.write("list.txt", ten_bytes);
      ASSERT_FALSE(list.bring_up_to_date(1));
      EXPECT_EQ(list.list().pairs().size(), 1u);
    }
    folder_.write("list.txt", ten_bytes + "3");
    const std::optional<working_file_failure> failure = list.bring_up_to_date(2);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->file_name, std::string("list.txt"));
    EXPECT_EQ(failure->operation, working_file_operation::read);
    EXPECT_EQ(failure->cause, failure_cause::list_too_large);
    EXPECT_EQ(failure->line_number, at_the_first_look ? 0u : 2u);
  }
  static_assert(current_replacement_list::largest_list_indexed == std::uint64_t{1} << 30);
}

// Linux shows a change a moment before it queues the word of it: a look may read list.txt
// emptied by an editor that is about to write it, while the queue tells only of the save
// before, or of nothing yet. A changed list is taken once its change is told; an emptied one
// once no further save began for the longest wait, since the word that came may be the
// earlier save's. Each wait for word ends when the test says, with the step it makes.
TEST_F(current_list, a_changed_list_is_taken_only_once_its_change_is_told) {
  const auto write = [this](const std::string& bytes) {
    return [this, bytes] { folder_.write("list.txt", bytes); };
  };
  using state = list_save_state;
  const std::string whole = "B\n1\n\nC\n2\n\n";
  const std::string half = "B\n1\n\nC";
  const look_during_a_save rows[] = {
      {"emptied, while only the save before is told and a second reading is still empty",
       "",
       {{state::saved_meanwhile},
        {state::nothing_new},
        {state::writer_at_work},
        {state::nothing_new}},
       {writing(half)},
       {writing(whole)},
       "B C",
       1},
      {"emptied, and nothing told yet",
       "",
       {{state::nothing_new}, {state::writer_at_work}, {state::nothing_new}},
       {writing(half)},
       {writing(whole)},
       "B C",
       1},
      {"written over in place, and nothing told yet",
       "B\n1\n\nA",
       {{state::nothing_new}, {state::nothing_new}},
       {writing(whole)},
       {},
       "B C",
       1},
      {"saved whole, and told",
       whole,
       {{state::saved_meanwhile}, {state::nothing_new}},
       {},
       {},
       "B C",
       0},
      {"shortened, and told",
       "B\n1\n\n",
       {{state::saved_meanwhile}, {state::nothing_new}},
       {},
       {},
       "B",
       0},
      {"changed just after a reading of the list in use, and told",
       "A\n1\n\n",
       {{state::saved_meanwhile, write(whole)}, {state::nothing_new}},
       {},
       {},
       "B C",
       0},
      {"unchanged, and nothing told", "A\n1\n\n", {{state::nothing_new}}, {}, {}, "A", 0},
      // A list the user emptied is taken: no further save begins.
      {"emptied, and told",
       "",
       {{state::saved_meanwhile}, {state::nothing_new}, {state::nothing_new}},
       {},
       {},
       "(none)",
       1},
      // Written by means the system does not tell of: taken once the wait is over.
      {"changed, and never told",
       whole,
       {{state::nothing_new}, {state::nothing_new}},
       {},
       {},
       "B C",
       1},
  };
  for (const look_during_a_save& row : rows) {
    SCOPED_TRACE(row.what);
    start("A\n1\n\n");
    watch_->answers = {{state::finished}};
    EXPECT_EQ(first_search_text(), "A");
    folder_.write("list.txt", row.caught);
    watch_->answers = row.answers;
    watch_->words = row.words;
    watch_->waits = row.waits;
    watch_->waits_for_word_made = 0;
    EXPECT_EQ(search_texts(), row.expected);
    EXPECT_EQ(watch_->waits_for_word_made, row.expected_waits_for_word);
    EXPECT_TRUE(watch_->answers.empty());
    EXPECT_TRUE(watch_->words.empty());
    EXPECT_TRUE(watch_->waits.empty());
    EXPECT_EQ(pauses_, 0) << "no reading is compared with another";
  }
}

// The watch begins with the list, as the program starts: at the first look it has told of
// what the user saved meanwhile, and a list that is not as large as it was then is taken
// only once its change is told. A list the user emptied before the first look is taken.
TEST_F(current_list, the_first_look_knows_what_was_saved_since_the_list_was_made) {
  using state = list_save_state;
  const std::string whole = "B\n1\n\nC\n2\n\n";
  const look_during_a_save rows[] = {
      {"saved and still at work",
       "B\n1\n\nC",
       {{state::writer_at_work}, {state::nothing_new}},
       {},
       {writing(whole)},
       "B C",
       0},
      {"emptied, and nothing told yet",
       "",
       {{state::nothing_new}, {state::writer_at_work}, {state::nothing_new}},
       {writing("B\n1")},
       {writing(whole)},
       "B C",
       1},
      {"as it was, and nothing told", "A\n1\n\n", {{state::nothing_new}}, {}, {}, "A", 0},
      {"saved, and told",
       whole,
       {{state::saved_meanwhile}, {state::nothing_new}},
       {},
       {},
       "B C",
       0},
      {"emptied, and told",
       "",
       {{state::saved_meanwhile}, {state::nothing_new}},
       {},
       {},
       "(none)",
       0},
  };
  for (const look_during_a_save& row : rows) {
    SCOPED_TRACE(row.what);
    folder_.write("list.txt", "A\n1\n\n");
    paced_time time;
    auto* watch = new scripted_watch;
    current_replacement_list list(list_txt, time, std::unique_ptr<list_save_watch>(watch));
    folder_.write("list.txt", row.caught);
    watch->answers = row.answers;
    watch->words = row.words;
    watch->waits = row.waits;
    ASSERT_FALSE(list.bring_up_to_date(1));
    EXPECT_EQ(search_texts_of(list.list()), row.expected);
    EXPECT_EQ(watch->waits_for_word_made, row.expected_waits_for_word);
    EXPECT_TRUE(watch->answers.empty());
    EXPECT_TRUE(watch->words.empty());
    EXPECT_TRUE(watch->waits.empty());
  }
}
