#include "part_rewriting.h"

#include <algorithm>
#include <new>

#include "memory_kept.h"
#include "replacement_pair.h"
#include "text_lines.h"

namespace {

std::string_view text_of(line_end end) {
  return end == line_end::carriage_return_line_feed ? "\r\n" : "\n";
}

// The line and its end as the one line rule cuts a whole line, its line feed included.
line_end end_of_whole_line(std::string_view line, std::size_t& length) {
  return cut_line_end(line.substr(0, line.size() - 1), true, length);
}

// The first lines of `lines`, whole lines each ended by a line feed, to walk at once: those
// within `most` bytes, or the first line where it is longer.
std::size_t first_lines_within(std::string_view lines, std::size_t most) {
  if (lines.size() <= most) return lines.size();
  const std::size_t last_within = lines.rfind('\n', most - 1);
  if (last_within != std::string_view::npos) return last_within + 1;
  const std::size_t line_feed = lines.find('\n', most - 1);
  return line_feed == std::string_view::npos ? lines.size() : line_feed + 1;
}

// A result with the memory of `reused`, emptied.
void start_anew(part_rewritten& result) {
  result.output.clear();
  result.bytes_done = 0;
  result.lines = 0;
  result.replacements = 0;
  result.lines_changed = 0;
  result.last_end = line_end::none;
  result.ended_early.reset();
  result.tallies.clear();
}

// Whole lines as read, with their ends, as output: as they are, or each ended by CR LF.
// Throws std::bad_alloc, and then `to` is as it was.
void append_lines_as_output(std::string& to, std::string_view lines, output_line_ends line_ends) {
  if (line_ends == output_line_ends::as_read) {
    to += lines;
    return;
  }
  const std::size_t size_before = to.size();
  try {
    to.reserve(to.size() + lines.size() + lines.size() / 2);
    while (!lines.empty()) {
      const std::size_t line_end_at = lines.find('\n') + 1;
      std::size_t length = 0;
      end_of_whole_line(lines.substr(0, line_end_at), length);
      to.append(lines.data(), length);
      to += "\r\n";
      lines.remove_prefix(line_end_at);
    }
  } catch (const std::bad_alloc&) {
    to.resize(size_before);
    throw;
  }
}

// `rewrite(result)` on a result started anew with the memory of `reused`: memory that runs
// out, a line grown too long and a stop end the part at the line after those it holds.
template <typename Rewrite>
part_rewritten until_it_ends(part_rewritten reused, Rewrite&& rewrite) noexcept {
  part_rewritten result = std::move(reused);
  const auto ended_early = [&](part_ended_early::cause why, std::size_t pair = 0) {
    result.ended_early = part_ended_early{why, result.lines + 1, pair};
  };
  try {
    start_anew(result);
    rewrite(result);
  } catch (const std::bad_alloc&) {
    ended_early(part_ended_early::cause::out_of_memory);
  } catch (const line_too_long& too_long) {
    ended_early(part_ended_early::cause::line_too_long, too_long.pair_position);
  } catch (const rewriting_stopped&) {
    ended_early(part_ended_early::cause::stopped);
  }
  return result;
}

// A line, rewritten and in the output with its end, counted.
void count_the_line(part_rewritten& result, const line_rewriting& rewriting, line_end end) {
  ++result.lines;
  result.replacements += rewriting.replacements;
  result.lines_changed += rewriting.changed;
  result.last_end = end;
}

}  // namespace

void part_rewriter::count_for(const replacement_list& list) {
  if (counts_version_ == list.version() && counts_.size() == list.pairs().size()) return;
  rewriter_.pairs_tallied().clear();
  counts_.assign(list.pairs().size(), pair_tally{});
  counts_version_ = list.version();
}

void part_rewriter::take_the_tallies(part_rewritten& result) noexcept {
  std::vector<std::uint32_t>& tallied = rewriter_.pairs_tallied();
  try {
    std::sort(tallied.begin(), tallied.end());
    for (const std::uint32_t each : tallied) {
      if (counts_[each] == pair_tally{}) continue;
      result.tallies.push_back({each, counts_[each]});
      counts_[each] = {};
    }
  } catch (const std::bad_alloc&) {
    // What the part did cannot be told in full: it counts as undone, out of memory at its
    // first line, and is rewritten again, or fails there.
    for (const std::uint32_t each : tallied) counts_[each] = {};
    start_anew(result);
    result.ended_early = part_ended_early{part_ended_early::cause::out_of_memory, 1};
  }
  tallied.clear();
}

bool part_rewriter::stop_requested() const {
  return bounds_.stop_requested && bounds_.stop_requested();
}

void part_rewriter::pass_on_unchanged(part_rewritten& result, std::string_view lines,
                                      output_line_ends line_ends) {
  if (lines.empty()) return;
  append_lines_as_output(result.output, lines, line_ends);
  result.lines += static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n'));
  std::size_t length = 0;
  const std::size_t last_begins =
      lines.size() < 2 ? 0 : lines.rfind('\n', lines.size() - 2) + 1;  // 0 when none
  result.last_end = line_ends == output_line_ends::carriage_return_line_feed
                        ? line_end::carriage_return_line_feed
                        : end_of_whole_line(lines.substr(last_begins), length);
}

void part_rewriter::rewrite_the_line(part_rewritten& result, const replacement_list& list,
                                     line_end end, const texts_in_lines* found, std::size_t each,
                                     std::size_t begins) {
  // A line of a block here is one the one pass could not rewrite where it is.
  const line_rewriting rewriting =
      found ? rewriter_.rewrite_found(line_, list, counts_, found->texts_of(each), begins, true)
            : rewriter_.rewrite(line_, list, counts_);
  // The rewriting's working space goes before the output copies a long line.
  rewriter_.give_back_more_than(memory_kept_for_the_lines_to_come);
  const std::string_view ending = text_of(end);
  result.output.reserve(result.output.size() + line_.size() + ending.size());
  result.output += line_;
  result.output += ending;
  count_the_line(result, rewriting, end);
  if (!keeps_its_memory(line_.capacity(), line_.size())) std::string().swap(line_);
}

bool part_rewriter::rewrite_where_it_is(part_rewritten& result, const replacement_list& list,
                                        std::string_view line, line_end end, std::size_t each,
                                        std::size_t begins) {
  // Room for the line's end as well: once the line is in the output with its tallies told,
  // nothing may fail.
  result.output.reserve(result.output.size() + line.size() + 2);
  const std::optional<line_rewriting> rewriting = rewriter_.rewrite_found_onto(
      line, list, counts_, found_.texts_of(each), begins, result.output);
  if (!rewriting) return false;
  result.output += text_of(end);
  count_the_line(result, *rewriting, end);
  return true;
}

part_rewritten part_rewriter::rewrite_lines(std::string_view lines, const replacement_list& list,
                                            output_line_ends line_ends, std::size_t most_output,
                                            part_rewritten reused) noexcept {
  part_rewritten done = until_it_ends(std::move(reused), [&](part_rewritten& result) {
    count_for(list);
    // Room for what the list made of the part before, as many bytes to a byte and a
    // sixteenth more (an eighth more before any, and at most twice the part: lines that grow
    // longer than that grow their room as they go), so that the output is not held in twice
    // the room it needs: where that is more than the bound, the bound and what the part may
    // pass it by (the lines of a piece without a search text, and a line made of at most as
    // many bytes), so that the room is not doubled for the last few bytes.
    const double made_to_a_byte =
        bytes_taken_before_ == 0 ? 1.125
                                 : std::min(2.0, static_cast<double>(bytes_made_before_) /
                                                         static_cast<double>(bytes_taken_before_) +
                                                     0.0625);
    const double most_made = static_cast<double>(lines.size()) * made_to_a_byte;
    const std::size_t room =
        most_made < static_cast<double>(most_output)
            ? static_cast<std::size_t>(most_made)
            : most_output + most_lines_walked_at_once +
                  static_cast<std::size_t>(most_lines_walked_at_once * made_to_a_byte);
    // Exactly that room: a string made larger grows to twice what it had.
    if (result.output.capacity() < room) std::string().swap(result.output);
    result.output.reserve(room);
    while (result.bytes_done < lines.size()) {
      if (stop_requested()) throw rewriting_stopped{};
      const std::string_view rest = lines.substr(result.bytes_done);
      std::size_t piece_size = 0;
      const std::size_t first_line_feed = rest.find('\n');
      if (first_line_feed >= most_lines_walked_at_once) {
        found_.texts.clear();
        found_.lines.assign(1, {0, first_line_feed + 1, 0, true});
        piece_size = first_line_feed + 1;
      } else {
        piece_size = first_lines_within(rest, most_lines_walked_at_once);
        list.index().find_in_lines(rest.substr(0, piece_size), found_);
      }
      const std::string_view piece = rest.substr(0, piece_size);
      std::size_t done_in_piece = 0;
      for (std::size_t each = 0; each < found_.lines.size(); ++each) {
        const texts_in_lines::line& found = found_.lines[each];
        pass_on_unchanged(result, piece.substr(done_in_piece, found.begins - done_in_piece),
                          line_ends);
        result.bytes_done += found.begins - done_in_piece;
        done_in_piece = found.begins;
        if (result.output.size() >= most_output) return;
        if (stop_requested()) throw rewriting_stopped{};
        const std::string_view whole = piece.substr(found.begins, found.ends - found.begins);
        std::size_t length = 0;
        line_end end = end_of_whole_line(whole, length);
        if (line_ends == output_line_ends::carriage_return_line_feed)
          end = line_end::carriage_return_line_feed;
        // Most lines go from the block straight into the output; the others by way of line_.
        // A line that holds the first of each text only is one the one pass cannot take.
        if (found.walked_alone || found.first_of_each_only ||
            !rewrite_where_it_is(result, list, whole.substr(0, length), end, each, found.begins)) {
          line_.assign(whole.data(), length);
          rewrite_the_line(result, list, end, found.walked_alone ? nullptr : &found_, each,
                           found.begins);
        }
        result.bytes_done += whole.size();
        done_in_piece = found.ends;
      }
      pass_on_unchanged(result, piece.substr(done_in_piece), line_ends);
      result.bytes_done += piece.size() - done_in_piece;
      if (result.output.size() >= most_output) return;
    }
  });
  take_the_tallies(done);
  if (done.bytes_done != 0) {
    bytes_taken_before_ = done.bytes_done;
    bytes_made_before_ = done.output.size();
  }
  return done;
}

part_rewritten part_rewriter::rewrite_line(std::string& line, line_end end_read,
                                           line_end previous_end, const replacement_list& list,
                                           output_line_ends line_ends,
                                           part_rewritten reused) noexcept {
  part_rewritten result = until_it_ends(std::move(reused), [&](part_rewritten& result) {
    count_for(list);
    line_.swap(line);
    const line_end end = line_ends == output_line_ends::carriage_return_line_feed
                             ? line_end::carriage_return_line_feed
                         : end_read == line_end::none ? previous_end
                                                      : end_read;
    rewrite_the_line(result, list, end, nullptr, 0, 0);
  });
  take_the_tallies(result);
  // The caller's line keeps no memory a long one took.
  line.clear();
  line_.clear();
  if (!keeps_its_memory(line_.capacity())) std::string().swap(line_);
  return result;
}
