#include "current_replacement_list.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "file_refusals.h"
#include "file_system.h"
#include "named_file.h"

namespace {

// Reads `file`, the list `list_file`, from its current position to its end into `bytes`,
// unless it holds more than `largest` bytes: a list larger than that is refused before it is
// read whole. With `same_as`, bytes that come to exactly it are compared with it as they are
// read, in pieces of at most `piece` bytes, and not kept: `same` is then set, and `bytes`
// holds a piece. Returns why the reading failed, or none.
std::optional<working_file_failure> read_whole_file(const owned_file& file, const char* list_file,
                                                    std::string& bytes, std::uint64_t largest,
                                                    std::optional<std::string_view> same_as,
                                                    bool& same, std::size_t piece) {
  constexpr std::size_t block_size = std::size_t{1} << 16;
  std::size_t size = 0;
  same = false;
  const std::optional<std::uint64_t> file_size = size_of_open_file(file);
  if (file_size)
    if (auto refused = refusal_of_a_list_of(*file_size, list_file, largest)) return refused;
  if (same_as && (!file_size || *file_size == same_as->size())) {
    // A piece and a little more, which tells the end of a list that fits in one.
    const std::size_t room = std::min(same_as->size(), piece) + block_size;
    if (bytes.size() < room) bytes.resize(room);
    for (;;) {
      forget_last_system_failure();
      const long count = read_from_file(file, bytes.data(), bytes.size());
      if (count == read_interrupted) continue;
      if (count < 0) return failure_of_last_call(list_file, working_file_operation::read);
      const std::size_t read = static_cast<std::size_t>(count);
      if (read == 0 && size == same_as->size()) {
        same = true;
        return std::nullopt;
      }
      if (read == 0 || read > same_as->size() - size ||
          std::memcmp(bytes.data(), same_as->data() + size, read) != 0) {
        // Changed: what came so far is the list's up to here, and then this piece.
        std::string whole;
        whole.reserve(std::max<std::size_t>(file_size.value_or(0), size + read) + block_size);
        whole.append(same_as->data(), size);
        whole.append(bytes.data(), read);
        bytes.swap(whole);
        size = bytes.size();
        if (read == 0) {
          bytes.resize(size);
          return std::nullopt;
        }
        // The rest into the room for the whole file, not a buffer grown to twice its size.
        bytes.resize(bytes.capacity());
        break;
      }
      size += read;
    }
  } else if (file_size && bytes.size() < *file_size + block_size) {
    // Room for the whole file and a little more, which tells its end: a large list is then not
    // held in a buffer of twice its size at every look.
    bytes.resize(*file_size + block_size);
  }
  for (;;) {
    if (bytes.size() - size < block_size) bytes.resize(std::max(size + block_size, 2 * size));
    forget_last_system_failure();
    const long count = read_from_file(file, bytes.data() + size, bytes.size() - size);
    if (count == read_interrupted) continue;
    if (count < 0) return failure_of_last_call(list_file, working_file_operation::read);
    if (count == 0) break;
    size += static_cast<std::size_t>(count);
    // Grown while it was read, or with no size to ask (a pipe).
    if (auto refused = refusal_of_a_list_of(size, list_file, largest)) return refused;
  }
  bytes.resize(size);
  // A file whose size as told is not what it holds (a file of /proc, of some file systems in
  // user space) is compared once it is read.
  same = same_as && std::string_view(bytes) == *same_as;
  return std::nullopt;
}

// Without opening it: list.txt may be a FIFO, which an opening would wait for.
std::optional<std::uint64_t> size_of(const char* list_file) {
  std::error_code error;
  std::uintmax_t size;
  do {
    size = std::filesystem::file_size(list_file, error);
  } while (error == std::errc::interrupted);
  if (error) return std::nullopt;
  return size;
}

}  // namespace

current_replacement_list::current_replacement_list(const char* list_file, waiting_time& time)
    : current_replacement_list(list_file, time, watch_the_saves_of(list_file)) {}

current_replacement_list::current_replacement_list(const char* list_file, waiting_time& time,
                                                   std::unique_ptr<list_save_watch> watch,
                                                   std::uint64_t largest_list)
    : list_file_(list_file),
      time_(time),
      watch_(std::move(watch)),
      largest_list_(largest_list),
      size_as_the_watch_began_(size_of(list_file_)) {}

std::optional<working_file_failure> current_replacement_list::read_the_list(
    std::string& bytes, std::size_t line_number, std::optional<std::string_view> same_as,
    bool* same) {
  bool came_the_same = false;
  const std::size_t failing_line = read_before_ ? line_number : 0;
  wait_for_a_held_file held(list_file_, waits_, time_);
  // From the first opening that found no list.
  std::optional<wait_for_another_program> while_missing;
  for (;;) {
    std::optional<working_file_failure> failure;
    forget_last_system_failure();
    {
      // Closed on every path, a failed allocation included.
      const owned_file file = watch_->open_the_list();
      if (!file.is_open() || names_a_folder(list_file_)) {
        failure = failure_of_last_call(list_file_, working_file_operation::open_for_reading);
      } else {
        ++readings_;
        failure = read_whole_file(file, list_file_, bytes, largest_list_, same_as, came_the_same,
                                  largest_reading_kept);
        if (same) *same = came_the_same;
        if (!failure) {
          held_for_a_while_ = held_for_a_while_ || held.noticeable();
          return std::nullopt;
        }
      }
    }
    // Held by another program (an antivirus scan, a sync client, an editor saving); renamed
    // away by an editor that is about to write it anew.
    const failure_cause cause = failure->cause;
    if (cause == failure_cause::busy && held.pause_once_more()) continue;
    if (read_before_ && cause == failure_cause::no_such_file) {
      if (!while_missing) while_missing.emplace(time_, a_moment);
      if (while_missing->pause_unless_over()) continue;
    }
    failure->line_number = failing_line;
    return failure;
  }
}

std::optional<working_file_failure> current_replacement_list::read_until_a_whole_save_is_read(
    std::size_t line_number, list_save_state state, bool change_told) {
  // The longest wait counts from the first thing waited for in this look.
  std::optional<wait_for_another_program> wait;
  const auto waited = [&]() -> wait_for_another_program& {
    if (!wait) wait.emplace(time_);
    return *wait;
  };
  bool word_waited_for = false;
  for (;;) {
    switch (state) {
      case list_save_state::finished:
        writer_waited_out_ = false;
        return std::nullopt;
      case list_save_state::nothing_new:
        if (!word_waited_for && reading_needs_more_word(change_told)) {
          // Waited for once: a file written by means the system does not tell of (mapped
          // into memory, say) is taken as it is once the wait is over.
          word_waited_for = true;
          change_told = watch_->wait_for_word_of_a_change(waited()) || change_told;
          break;
        }
        writer_waited_out_ = false;
        return std::nullopt;
      case list_save_state::not_known:
        return read_until_two_readings_agree(line_number);
      case list_save_state::saved_meanwhile:
        writer_waited_out_ = false;
        change_told = true;
        // Saved again and again, faster than it can be read: the last reading is as good
        // as any once the longest wait is over.
        if (waited().over()) return std::nullopt;
        break;
      case list_save_state::writer_at_work:
        change_told = true;
        // A writer that outlasted the wait once is not waited for again at every block.
        if (writer_waited_out_) return std::nullopt;
        if (!watch_->wait_for_the_writer(waited())) {
          writer_waited_out_ = true;
          if (first_line_with_a_list_still_being_written_ == 0)
            first_line_with_a_list_still_being_written_ = line_number;
        }
        break;
    }
    if (auto failure = read_the_list(reading_, line_number)) return failure;
    state = watch_->state_after_reading();
  }
}

bool current_replacement_list::reading_needs_more_word(bool change_told) const {
  // The list as it was when the watch began is known by its size only: a list that the user
  // saved before the watch began is told of by nothing.
  if (!read_before_)
    return !change_told && size_as_the_watch_began_ && reading_.size() != *size_as_the_watch_began_;
  // An editor that empties the file to write it anew may do so while the word of its last
  // save is still queued: that word tells of a save, not of this emptying, and only time
  // tells the two apart.
  if (reading_.empty() && !list_.bytes().empty()) return true;
  return !change_told;
}

std::optional<working_file_failure> current_replacement_list::read_until_two_readings_agree(
    std::size_t line_number) {
  if (!read_before_) return std::nullopt;
  // Emptied: an editor that truncates the file writes it anew, perhaps slowly.
  for (wait_for_another_program emptied(time_, a_moment);
       reading_.empty() && !list_.bytes().empty() && emptied.pause_unless_over();) {
    if (auto failure = read_the_list(reading_, line_number)) return failure;
  }
  // Changed since the last look: in the middle of a save, perhaps. Two readings that agree
  // are what the user saved.
  for (wait_for_another_program changed(time_, a_moment); changed.pause_unless_over();) {
    if (auto failure = read_the_list(second_reading_, line_number)) return failure;
    if (second_reading_ == reading_) break;
    reading_.swap(second_reading_);
  }
  return std::nullopt;
}

std::optional<working_file_failure> current_replacement_list::bring_up_to_date(
    std::size_t line_number) {
  // The list in use, which a reading that comes to the same bytes is compared with as it is
  // read, not held beside it.
  const std::optional<std::string_view> in_use =
      read_before_ ? std::optional(list_.bytes()) : std::nullopt;
  bool same = false;
  if (auto failure = read_the_list(reading_, line_number, in_use, &same)) return failure;
  // Asked at every look, so that what it tells next is what came after this reading.
  list_save_state state = watch_->state_after_reading();
  bool change_told = false;
  if (same) {
    // The list in use is a whole save: the same bytes are the same list, whoever is writing.
    // A change told now may have come after the reading, though: the list is read again, so
    // that its word is not spent on a reading that came before it.
    if (state != list_save_state::saved_meanwhile && state != list_save_state::writer_at_work)
      return std::nullopt;
    if (auto failure = read_the_list(reading_, line_number, in_use, &same)) return failure;
    if (same) return std::nullopt;
    change_told = true;
    state = watch_->state_after_reading();
  }
  if (auto failure = read_until_a_whole_save_is_read(line_number, state, change_told))
    return failure;
  read_before_ = true;
  list_.take_reading(std::move(reading_));
  // The list holds these bytes now.
  for (std::string* const reading : {&reading_, &second_reading_})
    if (reading->capacity() > largest_reading_kept) std::string().swap(*reading);
  return std::nullopt;
}
