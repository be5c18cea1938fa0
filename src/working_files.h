// The three working files in the current folder: their names, their preparation at start-up
// and their opening.
#ifndef REPLACE_BY_LIST_WORKING_FILES_H_
#define REPLACE_BY_LIST_WORKING_FILES_H_

#include <optional>

#include "file_system.h"
#include "working_file_failure.h"

inline constexpr const char* input_txt = "input.txt";
inline constexpr const char* output_txt = "output.txt";
inline constexpr const char* list_txt = "list.txt";

// A file opened in binary mode: line ends are handled by the program itself, the same
// way on every platform, and no byte of the text is ever swallowed by the runtime.
struct working_file_stream {
  owned_file file;
  // Set when the opening failed, or was not made; `file` is then empty.
  std::optional<working_file_failure> failure;
};

// The failure of the last file call on `file_name`, by the platform's account of it; a
// folder of that name is named as such, whatever the platform said.
working_file_failure failure_of_last_call(const char* file_name, working_file_operation operation);

// Opens `file_name` for reading only.
working_file_stream open_working_file_for_reading(const char* file_name);

// Opens `file_name` for writing, creating it or emptying it.
working_file_stream open_working_file_for_writing(const char* file_name);

// Creates an empty file when there is none of that name; an existing file, whatever its
// access rights, is never opened for writing and so never emptied.
void create__input_txt__if_it_does_not_exist();
void create__list_txt__if_it_does_not_exist();

// Empties output.txt (or creates it) and keeps it open, for this run alone: every run writes
// it anew. When output.txt is input.txt or list.txt under another name (a link), or another
// run holds it, nothing is emptied and the stream carries that failure.
working_file_stream create__output_txt__if_it_does_not_exist();

// Members are declared in opening order so that they close in the reverse order.
struct working_files {
  working_file_stream input_stream;
  working_file_stream output_stream;
  working_file_stream list_stream;
};

// Before the first message: input.txt and list.txt created when missing, output.txt emptied
// and open. The files the program reads are not opened yet, as the user may still save them.
working_files prepare_working_files();

// After the first ENTER: opens input.txt and list.txt for reading, as they are now.
void open_working_files(working_files& files);

#endif  // REPLACE_BY_LIST_WORKING_FILES_H_
