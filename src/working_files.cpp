#include "working_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

bool names_a_folder(const char* file_name) {
  struct stat status;
  return stat(file_name, &status) == 0 && S_ISDIR(status.st_mode);
}

working_file_stream open_working_file(const char* file_name, const char* mode,
                                      working_file_operation operation, bool check_for_folder) {
  std::FILE* file = std::fopen(file_name, mode);
  int error_number = errno;
  // Some systems open a folder for reading and only fail on the first read, others fail
  // with a vague error: saying so at the opening gives the same message everywhere.
  if ((file == nullptr || check_for_folder) && names_a_folder(file_name)) {
    error_number = EISDIR;
    if (file != nullptr) std::fclose(file);
    file = nullptr;
  }
  if (file == nullptr) return {nullptr, working_file_failure{file_name, operation, error_number}};
  return {std::unique_ptr<std::FILE, file_closer>(file), std::nullopt};
}

void create_file_if_it_does_not_exist(const char* file_name) {
  // O_EXCL makes the test for existence and the creation one step: a file that appears
  // meanwhile, or one we may not open, is left alone.
  const int descriptor = open(file_name, O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (descriptor >= 0) close(descriptor);
}

working_file_stream open_for_reading(const char* file_name, bool check_for_folder) {
  working_file_stream stream = open_working_file(
      file_name, "rb", working_file_operation::open_for_reading, check_for_folder);
  // The readers keep large buffers of their own; a second one in stdio would only copy.
  if (stream.file) std::setvbuf(stream.file.get(), nullptr, _IONBF, 0);
  return stream;
}

}  // namespace

working_file_stream open_working_file_for_reading(const char* file_name) {
  return open_for_reading(file_name, true);
}

working_file_stream open_working_file_for_reading_again(const char* file_name) {
  return open_for_reading(file_name, false);
}

working_file_stream open_working_file_for_writing(const char* file_name) {
  return open_working_file(file_name, "wb", working_file_operation::open_for_writing, true);
}

void create__input_txt__if_it_does_not_exist() {
  create_file_if_it_does_not_exist(input_txt);
}

void create__list_txt__if_it_does_not_exist() {
  create_file_if_it_does_not_exist(list_txt);
}

void create__output_txt__if_it_does_not_exist() {
  open_working_file_for_writing(output_txt);
}

void prepare_working_files() {
  create__input_txt__if_it_does_not_exist();
  create__output_txt__if_it_does_not_exist();
  create__list_txt__if_it_does_not_exist();
}

working_files open_working_files() {
  working_files files;
  files.input_stream = open_working_file_for_reading(input_txt);
  files.output_stream = open_working_file_for_writing(output_txt);
  files.list_stream = open_working_file_for_reading(list_txt);
  return files;
}
