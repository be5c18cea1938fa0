// The three working files in the current folder: their names, their preparation at start-up
// and the streams that live for the whole run.
#ifndef REPLACE_BY_LIST_WORKING_FILES_H_
#define REPLACE_BY_LIST_WORKING_FILES_H_

#include <cstdio>
#include <memory>
#include <optional>

#include "working_file_failure.h"

inline constexpr const char* input_txt = "input.txt";
inline constexpr const char* output_txt = "output.txt";
inline constexpr const char* list_txt = "list.txt";

struct file_closer {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// A file opened in binary mode: line ends are handled by the program itself, the same
// way on every platform, and no byte of the text is ever swallowed by the runtime.
struct working_file_stream {
  std::unique_ptr<std::FILE, file_closer> file;
  // Set when the opening failed; `file` is then empty.
  std::optional<working_file_failure> failure;
};

// Opens `file_name` for reading only.
working_file_stream open_working_file_for_reading(const char* file_name);

// The same for a file opened again on every input line: it leaves out the check for a
// folder of that name, a system call per line; a folder that takes the file's place
// during the run fails the first read instead.
working_file_stream open_working_file_for_reading_again(const char* file_name);

// Opens `file_name` for writing, creating it or emptying it.
working_file_stream open_working_file_for_writing(const char* file_name);

// Creates an empty file when there is none of that name; an existing file, whatever its
// access rights, is never opened for writing and so never emptied.
void create__input_txt__if_it_does_not_exist();
void create__list_txt__if_it_does_not_exist();

// Empties output.txt (or creates it): every run writes it anew.
void create__output_txt__if_it_does_not_exist();

// input.txt, then output.txt, then list.txt; failures show later, when the streams open.
void prepare_working_files();

// Members are declared in opening order so that they close in the reverse order.
struct working_files {
  working_file_stream input_stream;
  working_file_stream output_stream;
  working_file_stream list_stream;
};

working_files open_working_files();

#endif  // REPLACE_BY_LIST_WORKING_FILES_H_
