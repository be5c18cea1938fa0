#include "console_dialogue.h"

#include <cstdio>

#include "console_code_page.h"
#include "windows_1251.h"

namespace {

std::string what_failed(const working_file_failure& failure) {
  static constexpr auto open_for_reading = windows_1251(u8"не удалось открыть файл");
  static constexpr auto read = windows_1251(u8"не удалось прочитать файл");
  static constexpr auto open_for_writing = windows_1251(u8"не удалось открыть для записи файл");
  static constexpr auto write = windows_1251(u8"не удалось записать файл");
  static constexpr auto rewrite_line = windows_1251(u8"не удалось обработать строку ");
  static constexpr auto of_file = windows_1251(u8" файла");
  switch (failure.operation) {
    case working_file_operation::open_for_reading:
      return std::string(open_for_reading);
    case working_file_operation::read:
      return std::string(read);
    case working_file_operation::open_for_writing:
      return std::string(open_for_writing);
    case working_file_operation::write:
      return std::string(write);
    case working_file_operation::rewrite_line:
      return std::string(rewrite_line) + std::to_string(failure.line_number) + std::string(of_file);
  }
  return std::string(read);
}

std::string why_it_failed(const working_file_failure& failure) {
  static constexpr auto no_such_file = windows_1251(u8"такого файла нет");
  static constexpr auto no_access = windows_1251(u8"нет доступа");
  static constexpr auto a_folder = windows_1251(u8"под этим именем папка, а не файл");
  static constexpr auto no_space = windows_1251(u8"на диске не осталось места");
  static constexpr auto read_only_disk = windows_1251(u8"диск открыт только для чтения");
  static constexpr auto input_output = windows_1251(u8"ошибка чтения или записи на диске");
  static constexpr auto busy = windows_1251(u8"файл занят другой программой");
  static constexpr auto too_large = windows_1251(u8"файл стал слишком большим");
  static constexpr auto out_of_memory = windows_1251(u8"не хватает памяти");
  static constexpr auto same_file = windows_1251(u8"это тот же файл, что и ");
  static constexpr auto other = windows_1251(u8"системная ошибка номер ");
  switch (failure.cause) {
    case failure_cause::no_such_file:
      return std::string(no_such_file);
    case failure_cause::no_access:
      return std::string(no_access);
    case failure_cause::a_folder:
      return std::string(a_folder);
    case failure_cause::no_space:
      return std::string(no_space);
    case failure_cause::read_only_disk:
      return std::string(read_only_disk);
    case failure_cause::input_output:
      return std::string(input_output);
    case failure_cause::busy:
      return std::string(busy);
    case failure_cause::too_large:
      return std::string(too_large);
    case failure_cause::out_of_memory:
      return std::string(out_of_memory);
    case failure_cause::same_file:
      return std::string(same_file) + '"' + failure.other_file_name + '"';
    case failure_cause::other:
      break;
  }
  return std::string(other) + std::to_string(failure.system_error);
}

void print(std::FILE* stream, std::string_view windows_1251_text) {
  write_to_console(stream, windows_1251_text);
}

}  // namespace

void oem(std::string_view text) {
  print(stdout, text);
}

void wait_for_enter() {
  std::fflush(stdout);
  // The whole typed line: what the user typed before ENTER must not answer the next wait.
  for (int typed = std::getchar(); typed != EOF && typed != '\n'; typed = std::getchar()) {
  }
}

std::string describe_working_file_failure(const working_file_failure& failure) {
  static constexpr auto error = windows_1251(u8"\n\nОшибка: ");
  std::string message(error);
  message += what_failed(failure);
  message += " \"";
  message += failure.file_name;
  message += "\": ";
  message += why_it_failed(failure);
  // When the list could not be read for some line, that line is worth knowing too.
  if (failure.line_number != 0 && failure.operation != working_file_operation::rewrite_line) {
    static constexpr auto on_line = windows_1251(u8" (на строке ");
    static constexpr auto of_input = windows_1251(u8" файла \"input.txt\")");
    message += on_line;
    message += std::to_string(failure.line_number);
    message += of_input;
  }
  message += '.';
  return message;
}

void report_working_file_failure(const working_file_failure& failure) {
  std::fflush(stdout);
  print(stderr, describe_working_file_failure(failure));
  std::fflush(stderr);
}
