#include "console_dialogue.h"

#include <cerrno>
#include <cstdio>

#include "console_code_page.h"
#include "windows_1251.h"

namespace {

std::string_view what_failed(working_file_operation operation) {
  static constexpr auto open_for_reading = windows_1251(u8"не удалось открыть файл");
  static constexpr auto read = windows_1251(u8"не удалось прочитать файл");
  static constexpr auto open_for_writing = windows_1251(u8"не удалось открыть для записи файл");
  static constexpr auto write = windows_1251(u8"не удалось записать файл");
  switch (operation) {
    case working_file_operation::open_for_reading:
      return open_for_reading;
    case working_file_operation::read:
      return read;
    case working_file_operation::open_for_writing:
      return open_for_writing;
    case working_file_operation::write:
      return write;
  }
  return read;
}

std::string why_it_failed(int error_number) {
  static constexpr auto no_such_file = windows_1251(u8"такого файла нет");
  static constexpr auto no_access = windows_1251(u8"нет доступа");
  static constexpr auto a_folder = windows_1251(u8"под этим именем папка, а не файл");
  static constexpr auto no_space = windows_1251(u8"на диске не осталось места");
  static constexpr auto read_only_disk = windows_1251(u8"диск открыт только для чтения");
  static constexpr auto input_output = windows_1251(u8"ошибка чтения или записи на диске");
  static constexpr auto busy = windows_1251(u8"файл занят другой программой");
  static constexpr auto other = windows_1251(u8"системная ошибка номер ");
  switch (error_number) {
    case ENOENT:
      return std::string(no_such_file);
    case EACCES:
    case EPERM:
      return std::string(no_access);
    case EISDIR:
      return std::string(a_folder);
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif  // EDQUOT
      return std::string(no_space);
    case EROFS:
      return std::string(read_only_disk);
    case EIO:
      return std::string(input_output);
    case EBUSY:
      return std::string(busy);
  }
  return std::string(other) + std::to_string(error_number);
}

void print(std::FILE* stream, std::string_view windows_1251_text) {
  const std::string converted = convert_to_console_code_page(windows_1251_text);
  std::fwrite(converted.data(), 1, converted.size(), stream);
}

}  // namespace

void oem(std::string_view text) {
  print(stdout, text);
}

void wait_for_enter() {
  std::fflush(stdout);
  std::getchar();
}

std::string describe_working_file_failure(const working_file_failure& failure) {
  static constexpr auto error = windows_1251(u8"\n\nОшибка: ");
  std::string message(error);
  message += what_failed(failure.operation);
  message += " \"";
  message += failure.file_name;
  message += "\": ";
  message += why_it_failed(failure.error_number);
  message += '.';
  return message;
}

void report_working_file_failure(const working_file_failure& failure) {
  std::fflush(stdout);
  print(stderr, describe_working_file_failure(failure));
  std::fflush(stderr);
}
