#include "console_dialogue.h"

#include <algorithm>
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
  static constexpr auto held_by_another_run = windows_1251(
      u8"файл занят, вероятно, другой копией этой программы, запущенной в этой же папке");
  static constexpr auto gone_during_the_run =
      windows_1251(u8"файл удалили или переименовали во время замены, результата в нём нет");
  static constexpr auto utf16 = windows_1251(
      u8"он в кодировке UTF-16 (\"Юникод\" в списке кодировок Блокнота), сохраните его в "
      u8"кодировке UTF-8 или ANSI");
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
    case failure_cause::held_by_another_run:
      return std::string(held_by_another_run);
    case failure_cause::gone_during_the_run:
      return std::string(gone_during_the_run);
    case failure_cause::utf16:
      return std::string(utf16);
    case failure_cause::other:
      break;
  }
  return std::string(other) + std::to_string(failure.system_error);
}

}  // namespace

void oem(std::string_view text) {
  write_to_console(stdout, text);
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
  write_to_console(stderr, describe_working_file_failure(failure));
  std::fflush(stderr);
}

namespace {

// A text of the user's list, shown inside a message held in Windows-1251: a list in UTF-8
// has its Russian letters converted, and what Windows-1251 cannot show becomes '?'.
std::string shown_in_windows_1251(std::string_view text, text_encoding encoding) {
  if (encoding != text_encoding::utf8) return std::string(text);
  std::string shown;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    length = std::min(length, text.size() - i);
    unsigned code_point = lead;
    if (length == 2)
      code_point = (lead & 0x1F) << 6 | (static_cast<unsigned char>(text[i + 1]) & 0x3F);
    if (code_point < 0x80)
      shown += static_cast<char>(code_point);
    else if (code_point >= 0x410 && code_point <= 0x44F)
      shown += static_cast<char>(0xC0 + (code_point - 0x410));
    else if (code_point == 0x401)
      shown += '\xA8';
    else if (code_point == 0x451)
      shown += '\xB8';
    else
      shown += '?';
    i += length;
  }
  return shown;
}

std::string line_of_list(std::size_t line_number) {
  static constexpr auto warning = windows_1251(u8"Внимание: \"list.txt\", строка ");
  return std::string(warning) + std::to_string(line_number) + ": ";
}

}  // namespace

std::string describe_what_the_user_should_know(const pass_report& report) {
  static constexpr auto unapplied_1 = windows_1251(u8"после пары \"");
  static constexpr auto unapplied_2 = windows_1251(
      u8"\" нет ни одного символа, и программа её не применила. Поставьте после неё пустую "
      u8"строку (нажмите ENTER в конце списка).");
  static constexpr auto empty_search = windows_1251(
      u8"пустая строка на месте заменяемого текста. Похоже, между парами две пустые строки, и "
      u8"все пары начиная с этой сдвинуты. Между парами нужна ровно одна пустая строка.");
  static constexpr auto separator = windows_1251(
      u8"третья строка пары не пустая, а должна быть пустой. Если выше пропущена строка, все "
      u8"пары начиная с этой сдвинуты. Если это заметка для себя, всё в порядке.");
  static constexpr auto encodings_1 = windows_1251(u8"Внимание: \"");
  static constexpr auto encodings_2 = windows_1251(u8"\" в кодировке UTF-8, а \"");
  static constexpr auto encodings_3 = windows_1251(
      u8"\" в другой (вероятно, Windows-1251): заменяемые тексты с русскими буквами не "
      u8"найдутся. Сохраните оба файла в одной кодировке.");
  std::string warnings;
  const list_findings& mistakes = report.list_mistakes;
  if (mistakes.last_pair_unapplied) {
    const auto& pair = *mistakes.last_pair_unapplied;
    warnings += '\n';
    warnings += line_of_list(pair.line_number) + std::string(unapplied_1) +
                shown_in_windows_1251(pair.search_text, report.list_encoding) + "\" -> \"" +
                shown_in_windows_1251(pair.replacement_text, report.list_encoding) +
                std::string(unapplied_2);
  }
  if (mistakes.empty_search_line) {
    warnings += '\n';
    warnings += line_of_list(*mistakes.empty_search_line) + std::string(empty_search);
  }
  if (mistakes.separator_with_text) {
    warnings += '\n';
    warnings += line_of_list(*mistakes.separator_with_text) + std::string(separator);
  }
  if (encodings_differ(report.text_encoding_seen, report.list_encoding)) {
    const bool text_in_utf8 = report.text_encoding_seen == text_encoding::utf8;
    warnings += '\n';
    warnings += std::string(encodings_1) + (text_in_utf8 ? "input.txt" : "list.txt") +
                std::string(encodings_2) + (text_in_utf8 ? "list.txt" : "input.txt") +
                std::string(encodings_3);
  }
  // After an empty line, one per line.
  if (!warnings.empty()) warnings.insert(0, 1, '\n');
  return warnings;
}

void tell_what_the_user_should_know(const pass_report& report) {
  const std::string warnings = describe_what_the_user_should_know(report);
  if (warnings.empty()) return;
  std::fflush(stdout);
  write_to_console(stderr, warnings);
  std::fflush(stderr);
}

std::string describe_summary(const pass_report& report) {
  static constexpr auto replacements = windows_1251(u8"\n\nЗамен: ");
  static constexpr auto lines_changed = windows_1251(u8", изменено строк: ");
  static constexpr auto of = windows_1251(u8" из ");
  return std::string(replacements) + std::to_string(report.replacements) +
         std::string(lines_changed) + std::to_string(report.lines_changed) + std::string(of) +
         std::to_string(report.lines) + ".";
}

void show_summary(const pass_report& report) {
  write_to_console(stdout, describe_summary(report));
}

std::string describe_interruption(const pass_report& report) {
  static constexpr auto interrupted = windows_1251(u8"\n\nЗамена прервана. Строк в файле \"output.txt\": ");
  return std::string(interrupted) + std::to_string(report.lines) + ".\n";
}

void tell_that_the_pass_was_interrupted(const pass_report& report) {
  write_to_console(stdout, describe_interruption(report));
  std::fflush(stdout);
}

void show_progress(unsigned percent) {
  std::string text = "\r";
  text += std::to_string(percent);
  text += " %";
  write_to_console(stdout, text);
  std::fflush(stdout);
}

void clear_progress() {
  write_to_console(stdout, "\r      \r");
}
