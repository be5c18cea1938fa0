#include "working_files.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <utility>

#include "file_refusals.h"
#include "file_system.h"
#include "text_encoding.h"
#include "wait_for_another_program.h"

namespace {

opened_working_file stream_or_failure(owned_file file, const char* file_name,
                                      working_file_operation operation) {
  if (!file.is_open() || names_a_folder(file_name))
    return {owned_file(), failure_of_last_call(file_name, operation)};
  return {std::move(file), std::nullopt};
}

}  // namespace

opened_working_file open_working_file_for_reading(const char* file_name) {
  forget_last_system_failure();
  return stream_or_failure(open_file_for_reading(file_name), file_name,
                           working_file_operation::open_for_reading);
}

bool create__input_txt__if_it_does_not_exist() {
  return create_file_if_it_does_not_exist(input_txt);
}

bool create__list_txt__if_it_does_not_exist() {
  return create_file_if_it_does_not_exist(list_txt);
}

namespace {

// Whether the name still leads to the file held: judged only where the system tells files
// apart; a name that is gone is not.
bool still_under_its_name(const owned_file& file, const char* file_name) {
  if (file_is_missing(file_name)) return false;
  const std::optional<file_identity> held = identity_of_open_file(file);
  const std::optional<file_identity> named = identity_of_file(file_name);
  return !held || !named || held == named;
}

bool failed_for(const opened_working_file& stream, failure_cause cause) {
  return stream.failure && stream.failure->cause == cause;
}

// What may pass by itself: another program's hold, a reader that is coming.
bool may_pass(const opened_working_file& stream) {
  return failed_for(stream, failure_cause::busy) || failed_for(stream, failure_cause::no_reader);
}

// Opens `file_name` again after a pause while another program holds it (up to the longest
// wait) or, for a FIFO, while its reader may still be coming (a moment); a wait that was
// noticeable is told to `waits` while it lasts, and noted in `held_for_a_while`.
template <typename opening>
opened_working_file waiting_out_what_may_pass(const opening& open, const char* file_name,
                                              std::vector<const char*>& held_for_a_while,
                                              held_file_watcher* waits) {
  opened_working_file stream = open();
  wait_for_a_held_file held(file_name, waits, real_time());
  // From the first opening that found no reader.
  std::optional<wait_for_another_program> for_a_reader;
  for (;; stream = open()) {
    if (failed_for(stream, failure_cause::busy)) {
      if (!held.pause_once_more()) break;
    } else if (failed_for(stream, failure_cause::no_reader)) {
      if (!for_a_reader) for_a_reader.emplace(real_time(), a_moment);
      if (!for_a_reader->pause_unless_over()) break;
    } else {
      break;
    }
  }
  if (held.noticeable() && std::find(held_for_a_while.begin(), held_for_a_while.end(), file_name) ==
                               held_for_a_while.end())
    held_for_a_while.push_back(file_name);
  return stream;
}

}  // namespace

opened_working_file create__output_txt__if_it_does_not_exist() {
  // Emptying output.txt through a link to one of the other two would destroy the user's text
  // or list.
  if (const auto output = identity_of_file(output_txt)) {
    for (const char* other : {input_txt, list_txt}) {
      if (identity_of_file(other) == output)
        return {owned_file(),
                working_file_failure{output_txt, working_file_operation::open_for_writing,
                                     failure_cause::same_file, 0, other}};
    }
  }
  forget_last_system_failure();
  file_taken_for_writing taken = take_file_for_writing(output_txt);
  // Held by another copy started in this folder, whose result must not be emptied.
  if (taken.held_by_another_copy)
    return {owned_file(), working_file_failure{output_txt, working_file_operation::open_for_writing,
                                               failure_cause::held_by_another_run}};
  return stream_or_failure(std::move(taken.file), output_txt,
                           working_file_operation::open_for_writing);
}

namespace {

// output.txt as taken now, and held until the run ends when it is open.
void keep_output_txt(working_files& files, opened_working_file taken) {
  files.output = std::move(taken);
  files.output_held =
      files.output.file.is_open() ? hold_until_the_run_ends(files.output.file) : owned_file();
}

}  // namespace

working_files prepare_working_files() {
  working_files files;
  // Both before output.txt: a link from output.txt to one that does not exist yet would
  // otherwise create it, and the guard would not see that they are one file.
  files.input_created = create__input_txt__if_it_does_not_exist();
  files.list_created = create__list_txt__if_it_does_not_exist();
  keep_output_txt(files, create__output_txt__if_it_does_not_exist());
  return files;
}

namespace {

void empty_output_txt(working_files& files, const opened_working_file& list,
                      held_file_watcher* waits) {
  const opened_working_file& output = files.output;
  // Renamed away or deleted while the program waited (the last result kept under another
  // name, or made the new text): that file is no longer output.txt, and is never emptied.
  if (output.file.is_open() && !still_under_its_name(output.file, output_txt))
    keep_output_txt(files, {});
  // Let go of above, or held at the start by another program or with nobody reading it.
  if (!output.file.is_open() && (!output.failure || may_pass(output)))
    keep_output_txt(files, waiting_out_what_may_pass(create__output_txt__if_it_does_not_exist,
                                                     output_txt, files.held_for_a_while, waits));
  if (!output.file.is_open()) return;
  // Made one of the files read meanwhile, by a link: emptying it would destroy that file.
  const std::optional<file_identity> taken = identity_of_open_file(output.file);
  for (const auto& [other, name] :
       {std::pair<const opened_working_file*, const char*>{&files.input, input_txt},
        std::pair<const opened_working_file*, const char*>{&list, list_txt}}) {
    if (taken && identity_of_open_file(other->file) == taken) {
      keep_output_txt(
          files,
          {owned_file(), working_file_failure{output_txt, working_file_operation::open_for_writing,
                                              failure_cause::same_file, 0, name}});
      return;
    }
  }
  forget_last_system_failure();
  if (!empty_file(output.file)) {
    keep_output_txt(
        files,
        {owned_file(), failure_of_last_call(output_txt, working_file_operation::open_for_writing)});
    return;
  }
  files.output_as_emptied = identity_of_open_file(output.file);
  if (files.output_as_emptied != identity_of_file(output_txt)) files.output_as_emptied.reset();
}

// A text or a list that the program cannot rewrite, known by how it begins. Only a file with a
// size is looked at: a pipe's text cannot be looked at without taking it, and may not have
// come yet; the pass refuses it as it comes. A file that cannot be read is left to the pass,
// which tells why.
[[nodiscard]] std::optional<working_file_failure> refusal_of_a_file_in_utf16(
    const owned_file& file, const char* file_name) {
  if (!size_of_open_file(file)) return std::nullopt;
  char first_bytes[bytes_that_tell_utf16];
  const long count = read_from_the_start(file, first_bytes, sizeof first_bytes);
  if (count <= 0) return std::nullopt;
  return refusal_of_utf16({first_bytes, static_cast<std::size_t>(count)}, file_name);
}

// A list larger than its search texts can be numbered by is refused by its size, before it
// is read.
[[nodiscard]] std::optional<working_file_failure> refusal_of_a_list_too_large(
    const owned_file& list) {
  const std::optional<std::uint64_t> size = size_of_open_file(list);
  if (!size) return std::nullopt;
  return refusal_of_a_list_of(*size, list_txt);
}

}  // namespace

std::optional<working_file_failure> open_working_files(working_files& files,
                                                       held_file_watcher* waits) {
  files.input = waiting_out_what_may_pass([] { return open_working_file_for_reading(input_txt); },
                                          input_txt, files.held_for_a_while, waits);
  const opened_working_file list =
      waiting_out_what_may_pass([] { return open_working_file_for_reading(list_txt); }, list_txt,
                                files.held_for_a_while, waits);
  // A run that cannot read its text or its list leaves the last result as it was.
  std::optional<working_file_failure> refused;
  if (!files.input.failure && !list.failure) {
    refused = refusal_of_a_file_in_utf16(files.input.file, input_txt);
    if (!refused) refused = refusal_of_a_file_in_utf16(list.file, list_txt);
    if (!refused) refused = refusal_of_a_list_too_large(list.file);
    if (!refused) empty_output_txt(files, list, waits);
  }
  if (files.output.failure) return files.output.failure;
  if (files.input.failure) return files.input.failure;
  return list.failure ? list.failure : refused;
}

bool file_written_is_no_longer_under_its_name(const std::optional<file_identity>& written_at_start,
                                              const std::optional<file_identity>& written_now,
                                              bool name_missing,
                                              const std::optional<file_identity>& under_the_name) {
  if (!written_at_start || written_now != written_at_start) return false;
  if (name_missing) return true;
  return under_the_name && under_the_name != written_at_start;
}

std::optional<working_file_failure> close_output_txt(working_files& files,
                                                     std::optional<working_file_failure> failure) {
  // A result no longer under the name output.txt is nowhere the user would look for it.
  if (!failure && file_written_is_no_longer_under_its_name(
                      files.output_as_emptied, identity_of_open_file(files.output.file),
                      file_is_missing(output_txt), identity_of_file(output_txt)))
    failure = {output_txt, working_file_operation::write, failure_cause::gone_during_the_run};
  forget_last_system_failure();
  const bool closed = files.output.file.close();
  if (failure) return failure;
  if (!closed) return failure_of_last_call(output_txt, working_file_operation::write);
  return std::nullopt;
}
