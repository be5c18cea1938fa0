/*
 * Turns the outcome of a pass, a report or a failure, into the Russian messages the user reads,
 * and writes them out. The work is split in two: the describing functions only build and return
 * strings, and thin functions beside them choose standard output or standard error and write.
 * Message pieces are constants converted to Windows-1251 at compile time, and write_to_console
 * turns the joined text into what the stream needs. An empty string from a describing function
 * means there is nothing to say. Messages mostly bring their own leading line ends, so the order
 * in which they are printed shapes the layout.
 */
#include "console_dialogue.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "console_code_page.h"
#include "shown_list_text.h"
#include "windows_1251.h"

namespace {

// Gives the first half of the error sentence, worded so that the quoted file name can follow it
// directly. Only rewrite_line puts the line number in here, as in "не удалось обработать строку 12
// файла", which is why describe_working_file_failure does not add it again for that operation.
std::string what_failed(const working_file_failure& failure) {
  static constexpr auto open_for_reading = windows_1251(u8"не удалось открыть файл");
  static constexpr auto read = windows_1251(u8"не удалось прочитать файл");
  static constexpr auto open_for_writing = windows_1251(u8"не удалось открыть для записи файл");
  static constexpr auto write = windows_1251(u8"не удалось записать файл");
  static constexpr auto rewrite_line = windows_1251(u8"не удалось обработать строку ");
  static constexpr auto of_file = windows_1251(u8" файла");
  // There is no default, so a compiler that checks switches can point at an enumerator left
  // without words.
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
  // Reached only by a value that matches none of the cases; the function still has to return some
  // text.
  return std::string(read);
}

// Gives the second half of the sentence, after the file name and a colon. The texts carry no full
// stop, because the caller may still add the line of input.txt before it.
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
  static constexpr auto no_reader =
      windows_1251(u8"никто не читает этот файл (это канал или устройство, а не обычный файл)");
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
      // The constant ends in a space so that the second name follows in quotes: the file named
      // earlier in the message turns out to be the same as other_file_name. That name is joined as
      // it is, without conversion.
      return std::string(same_file) + '"' + failure.other_file_name + '"';
    case failure_cause::held_by_another_run:
      return std::string(held_by_another_run);
    case failure_cause::gone_during_the_run:
      return std::string(gone_during_the_run);
    case failure_cause::utf16:
      return std::string(utf16);
    case failure_cause::no_reader:
      return std::string(no_reader);
    // Leaves the switch for the return below, which shows the system's error number as the only
    // detail available.
    case failure_cause::other:
      break;
  }
  return std::string(other) + std::to_string(failure.system_error);
}

}  // namespace

// Expects Windows-1251 text, like the rest of the messages, and leaves the conversion to
// write_to_console. It does not flush, so redirected text may stay in the buffer until something
// else flushes the stream.
void oem(std::string_view text) {
  write_to_console(stdout, text);
}

// Flushes first so that the prompt is visible before the program blocks. End of input ends the
// wait just as ENTER does; without that test a closed or exhausted standard input would keep the
// loop running forever.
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
  // The full stop is added last so that it closes the sentence with or without the brackets.
  message += '.';
  return message;
}

// Standard output is flushed before the error is written, so that where both streams reach the
// same place the dialogue printed so far comes first.
void report_working_file_failure(const working_file_failure& failure) {
  std::fflush(stdout);
  write_to_console(stderr, describe_working_file_failure(failure));
  std::fflush(stderr);
}

namespace {

std::string warning_about_lines(std::size_t first_line, std::size_t lines) {
  static constexpr auto line = windows_1251(u8"Внимание: \"list.txt\", строка ");
  static constexpr auto two_lines = windows_1251(u8"Внимание: \"list.txt\", строки ");
  static constexpr auto and_ = windows_1251(u8" и ");
  if (lines == 2)
    return std::string(two_lines) + std::to_string(first_line) + std::string(and_) +
           std::to_string(first_line + 1) + ": ";
  return std::string(line) + std::to_string(first_line) + ": ";
}

// The words fit counts from 1 to 3. 0 reads as once and anything above 3 as three times, so a
// caller that can need more presses needs more words here.
std::string times_to_press(std::size_t times) {
  static constexpr auto once = windows_1251(u8"один раз");
  static constexpr auto twice = windows_1251(u8"два раза");
  static constexpr auto three_times = windows_1251(u8"три раза");
  return std::string(times <= 1 ? once.view() : times == 2 ? twice.view() : three_times.view());
}

// Works in two stages. Mistakes that concern the list as a whole are answered by the first switch,
// without a line prefix; the others get the prefix from warning_about_lines and their details from
// the second switch. Both switches have a default, so a new kind that is given a case in neither
// compiles and yields only the bare prefix.
std::string describe_mistake(const list_mistake& mistake, text_encoding encoding) {
  static constexpr auto pair_unapplied = windows_1251(
      u8" не применена: список кончается сразу после неё, без пустой строки. Поставьте курсор "
      u8"в самый конец списка, нажмите ENTER ");
  static constexpr auto search_text = windows_1251(u8"заменяемый текст ");
  static constexpr auto search_text_unapplied = windows_1251(
      u8" не применён: после него нет заменяющей строки. Если его нужно удалить, поставьте "
      u8"курсор в самый конец списка, нажмите ENTER ");
  static constexpr auto and_save = windows_1251(u8" и сохраните файл.");
  static constexpr auto missing_line = windows_1251(
      u8" стоит там, где должна быть пустая строка между парами. Похоже, выше пропущена "
      u8"строка, и все пары отсюда до конца списка сдвинуты. Вставьте пустую строку перед "
      u8"строкой ");
  static constexpr auto extra_line = windows_1251(
      u8"лишняя пустая строка на месте заменяемого текста: все пары отсюда до конца списка "
      u8"сдвинуты. Удалите строку ");
  static constexpr auto extra_lines = windows_1251(
      u8"лишние пустые строки на месте заменяемого текста: все пары отсюда до конца списка "
      u8"сдвинуты. Удалите строки ");
  static constexpr auto and_ = windows_1251(u8" и ");
  static constexpr auto note_1 = windows_1251(u8"третья строка пары ");
  static constexpr auto note_2 = windows_1251(u8" не пустая: ");
  static constexpr auto note_3 =
      windows_1251(u8". Программа её пропускает; если это заметка для себя, всё в порядке.");
  static constexpr auto empty_search =
      windows_1251(u8"пустая строка на месте заменяемого текста, и пара «» -> ");
  static constexpr auto replaces_nothing = windows_1251(u8" ничего не заменяет.");
  static constexpr auto about_the_list = windows_1251(u8"Внимание: файл \"list.txt\" ");
  static constexpr auto without_empty_lines = windows_1251(
      u8"записан без пустых строк между парами, а программа читает его по три строки: "
      u8"заменяемый текст, заменяющий и пустую строку. Поэтому пары перепутались. Вставьте "
      u8"пустую строку после каждой пары.");
  static constexpr auto double_spaced = windows_1251(
      u8"записан с пустой строкой после каждой строки, и пары перепутались: заменяемый и "
      u8"заменяющий тексты должны стоять подряд, а пустая строка — только после пары. Удалите "
      u8"пустые строки между заменяемым и заменяющим текстом.");
  static constexpr auto one_line_1 =
      windows_1251(u8"записан по паре в строке, через ");
  static constexpr auto one_line_2 = windows_1251(u8" (строка ");
  static constexpr auto one_line_3 = windows_1251(
      u8"). Программа так его не поймёт: заменяемый текст пишется в одной строке, заменяющий — "
      u8"в следующей, а после пары оставляется пустая строка.");
  static constexpr auto a_tab = windows_1251(u8"табуляцию");
  static constexpr auto an_arrow = windows_1251(u8"стрелку");
  static constexpr auto carriage_returns = windows_1251(
      u8"сохранён с концами строк одного знака CR, без перевода строки (так сохраняют "
      u8"некоторые старые программы и веб-формы), и программа видит весь список одной строкой. "
      u8"Пересохраните его с обычными концами строк, например в Блокноте.");
  static constexpr auto mostly_off = windows_1251(
      u8"читается не как пары: в большинстве троек строк третья строка не пустая. Каждая пара — "
      u8"это заменяемый текст, заменяющий текст и пустая строка.");
  // Binds the list's encoding once, so that every search and replacement text quoted below goes
  // through quoted_list_text with the same one.
  const auto shown = [&](const std::string& text) { return quoted_list_text(text, encoding); };
  switch (mistake.what) {
    case list_mistake::kind::pairs_without_empty_lines:
      return std::string(about_the_list) + std::string(without_empty_lines);
    case list_mistake::kind::double_spaced:
      return std::string(about_the_list) + std::string(double_spaced);
    case list_mistake::kind::one_pair_a_line:
      // A tab would be invisible between quotes, and Windows-1251 has no arrow character, so these
      // two separators are named in words. The arrow is compared by its UTF-8 bytes. Any other
      // separator is put between quotes as it stands.
      return std::string(about_the_list) + std::string(one_line_1) +
             (mistake.separator == "\t"              ? std::string(a_tab)
              : mistake.separator == "\xE2\x86\x92" ? std::string(an_arrow)
                                                    : "\"" + mistake.separator + '"') +
             std::string(one_line_2) + std::to_string(mistake.line_number) + ": " +
             shown(mistake.search_text) + " -> " +
             shown(mistake.replacement_text) + std::string(one_line_3);
    case list_mistake::kind::carriage_returns_only:
      return std::string(about_the_list) + std::string(carriage_returns);
    case list_mistake::kind::triples_mostly_off:
      return std::string(about_the_list) + std::string(mostly_off);
    // Not an error: the remaining kinds point at particular lines and are worded further down.
    default:
      break;
  }
  const auto pair = [&] {
    return std::string(windows_1251(u8"пара ")) + shown(mistake.search_text) + " -> " +
           shown(mistake.replacement_text);
  };
  // Only extra empty lines can be two; `lines` of a last pair counts the pair's own.
  std::string text = warning_about_lines(
      mistake.line_number,
      mistake.what == list_mistake::kind::extra_empty_lines ? mistake.lines : 1);
  switch (mistake.what) {
    case list_mistake::kind::last_pair_unapplied:
      // Two lines mean that the search text and its replacement are both there and only the empty
      // line after them is missing. Otherwise the list ended right after the search text, and the
      // advice is worded for someone who wants that text deleted.
      if (mistake.lines == 2)
        text += pair() + std::string(pair_unapplied);
      else
        text += std::string(search_text) + shown(mistake.search_text) +
                std::string(search_text_unapplied);
      // Finishes either sentence above, which both stop at "нажмите ENTER ". With line_ends_needed
      // at 2 the end reads "нажмите ENTER два раза и сохраните файл."
      text += times_to_press(mistake.line_ends_needed) + std::string(and_save);
      break;
    case list_mistake::kind::missing_empty_line:
      text += shown(mistake.separator) + std::string(missing_line) +
              std::to_string(mistake.line_number) + '.';
      break;
    case list_mistake::kind::extra_empty_lines:
      if (mistake.lines == 2)
        text += std::string(extra_lines) + std::to_string(mistake.line_number) + std::string(and_) +
                std::to_string(mistake.line_number + 1) + '.';
      else
        text += std::string(extra_line) + std::to_string(mistake.line_number) + '.';
      break;
    case list_mistake::kind::note_in_separator:
      // Quotes the pair as well as the note, so that the user can tell which pair it follows. The
      // wording is mild because the line is skipped and may be there on purpose.
      text += std::string(note_1) + shown(mistake.search_text) + " -> " +
              shown(mistake.replacement_text) + std::string(note_2) + shown(mistake.separator) +
              std::string(note_3);
      break;
    case list_mistake::kind::empty_search_text:
      // Only the replacement is quoted from the list; the empty search text is already written as
      // «» in the constant.
      text += std::string(empty_search) + shown(mistake.replacement_text) +
              std::string(replaces_nothing);
      break;
    default:
      break;
  }
  return text;
}

// What explains a working file that holds nothing: the same name with ".txt" once more.
std::string about_the_extension_twice(const char* working_name, const std::string& found,
                                      bool the_list) {
  // The two names alternate through the message: the user is told to delete the empty "list.txt"
  // and then to rename "list.txt.txt" to "list.txt". The order matters, since the name is taken
  // until the empty file is gone. The found name is joined unconverted, so it has to arrive in
  // Windows-1251.
  static constexpr auto in_this_folder = windows_1251(u8" В этой папке есть файл \"");
  static constexpr auto your_list = windows_1251(u8"\" — наверное, это и есть ваш список");
  static constexpr auto your_text = windows_1251(u8"\" — наверное, это и есть ваш текст");
  static constexpr auto hidden = windows_1251(
      u8": Windows скрывает расширения файлов, и к имени добавилось ещё одно \".txt\". "
      u8"Удалите пустой \"");
  static constexpr auto rename = windows_1251(u8"\", а \"");
  static constexpr auto rename_to = windows_1251(u8"\" переименуйте в \"");
  static constexpr auto how = windows_1251(
      u8"\" (в Проводнике, чтобы видеть полные имена, включите «Вид» > «Расширения имён "
      u8"файлов»).");
  return std::string(in_this_folder) + found +
         std::string(the_list ? your_list.view() : your_text.view()) + std::string(hidden) +
         working_name + std::string(rename) + found + std::string(rename_to) + working_name +
         std::string(how);
}

// The names are in the case that follows the preposition "в", which ends both pieces they are
// joined to. The returned view points into the constants, so these must stay static: a view of an
// ordinary local would dangle after the return.
std::string_view name_of(text_encoding encoding) {
  static constexpr auto windows = windows_1251(u8"кодировке Windows-1251 (ANSI)");
  static constexpr auto dos = windows_1251(u8"кодировке DOS (866)");
  static constexpr auto koi8 = windows_1251(u8"кодировке KOI8-R");
  static constexpr auto utf8 = windows_1251(u8"кодировке UTF-8");
  static constexpr auto one_byte =
      windows_1251(u8"однобайтовой кодировке (Windows-1251, DOS или KOI8-R)");
  switch (encoding) {
    case text_encoding::windows_1251:
      return windows;
    case text_encoding::dos_866:
      return dos;
    case text_encoding::koi8_r:
      return koi8;
    case text_encoding::utf8:
      return utf8;
    // Values without a case of their own are described by the family of one-byte encodings,
    // without claiming which one it is.
    default:
      return one_byte;
  }
}

}  // namespace

// Collects the warnings in a fixed order: an empty list, mistakes in it, an empty input, then
// differing encodings. Several can apply at once, so no branch returns early. With no warnings the
// result is an empty string, which tell_what_the_user_should_know takes as a sign to print
// nothing.
std::string describe_what_the_user_should_know(const pass_report& report) {
  static constexpr auto list_empty =
      windows_1251(u8"Внимание: файл \"list.txt\" пуст, заменять нечего.");
  static constexpr auto no_pairs =
      windows_1251(u8"Внимание: в файле \"list.txt\" одни пустые строки, заменять нечего.");
  static constexpr auto input_empty =
      windows_1251(u8"Внимание: файл \"input.txt\" пуст, обрабатывать нечего.");
  static constexpr auto encodings_1 = windows_1251(u8"Внимание: \"list.txt\" в ");
  static constexpr auto encodings_2 = windows_1251(u8", а \"input.txt\" — в ");
  static constexpr auto encodings_3 = windows_1251(
      u8": русские буквы в них записаны разными байтами, и заменяемые тексты с ними не "
      u8"найдутся. Сохраните оба файла в одной кодировке.");
  static constexpr auto damaged = windows_1251(
      u8" Замены всё же были сделаны, и \"output.txt\", скорее всего, испорчен; \"input.txt\" "
      u8"не изменён.");
  std::vector<std::string> warnings;
  const list_findings& list = report.list_mistakes;
  if (list.nothing_to_replace()) {
    // Both states leave nothing to replace, but the user sees different things in an editor: a
    // file with no content, or one with only empty lines.
    std::string warning(list.empty ? list_empty.view() : no_pairs.view());
    // Tested before it is dereferenced: it holds a name only when such a file was found.
    if (report.list_named_twice_txt)
      warning += about_the_extension_twice("list.txt", *report.list_named_twice_txt, true);
    warnings.push_back(warning);
  }
  for (const list_mistake& mistake : list.mistakes)
    warnings.push_back(describe_mistake(mistake, report.list_encoding));
  if (report.input_empty) {
    std::string warning(input_empty);
    if (report.input_named_twice_txt)
      warning += about_the_extension_twice("input.txt", *report.input_named_twice_txt, false);
    warnings.push_back(warning);
  }
  if (encodings_differ(report.text_encoding_seen, report.list_encoding)) {
    // The message names the list first and the text second, the reverse of the arguments to
    // encodings_differ above. Swapping the two names here would tell the user to look at the wrong
    // file.
    std::string warning = std::string(encodings_1) + std::string(name_of(report.list_encoding)) +
                          std::string(encodings_2) +
                          std::string(name_of(report.text_encoding_seen)) +
                          std::string(encodings_3);
    // The sentence so far says that texts with Russian letters will not be found. If a pair beyond
    // ASCII was applied nevertheless, that alone would mislead, so the user is also told that
    // output.txt is probably spoiled and input.txt unchanged.
    if (report.pair_beyond_ascii_applied) warning += damaged;
    warnings.push_back(warning);
  }
  // After an empty line, one per line.
  std::string text;
  // Warnings A and B become "\nA\nB", and the insertion below makes that "\n\nA\nB": the first
  // line end finishes the line already on the screen, the second leaves an empty one. There is
  // none after the last warning, so what is printed next has to start with its own.
  for (const std::string& warning : warnings) text += '\n' + warning;
  if (!text.empty()) text.insert(0, 1, '\n');
  return text;
}

void tell_what_the_user_should_know(const pass_report& report) {
  const std::string warnings = describe_what_the_user_should_know(report);
  // Returns before touching either stream, so a run without warnings leaves no trace here.
  if (warnings.empty()) return;
  std::fflush(stdout);
  write_to_console(stderr, warnings);
  std::fflush(stderr);
}

// Puts each count after a colon, which spares the nouns from agreeing with the numbers: 5
// replacements in 3 of 10 lines give "Замен: 5, изменено строк: 3 из 10."
std::string describe_summary(const pass_report& report) {
  static constexpr auto replacements = windows_1251(u8"\n\nЗамен: ");
  static constexpr auto lines_changed = windows_1251(u8", изменено строк: ");
  static constexpr auto of = windows_1251(u8" из ");
  return std::string(replacements) + std::to_string(report.replacements) +
         std::string(lines_changed) + std::to_string(report.lines_changed) + std::string(of) +
         std::to_string(report.lines) + ".";
}

// Names pairs by their lines in list.txt, at most the first ten, and counts the rest. With 13 such
// pairs ten line numbers are listed and "(и ещё 3 пары)" follows. With none the result is empty,
// so it can be appended to the summary unconditionally.
std::string describe_pairs_never_applied(const pass_report& report) {
  static constexpr auto one = windows_1251(u8"\nНичего не заменила пара со строки ");
  static constexpr auto several = windows_1251(u8"\nНичего не заменили пары со строк ");
  static constexpr auto of_list = windows_1251(u8" файла \"list.txt\"");
  static constexpr auto and_more = windows_1251(u8" (и ещё ");
  static constexpr auto pairs_1 = windows_1251(u8" пара)");
  static constexpr auto pairs_2_to_4 = windows_1251(u8" пары)");
  static constexpr auto pairs_5_and_more = windows_1251(u8" пар)");
  constexpr std::size_t most_lines_named = 10;
  const std::vector<std::size_t>& lines = report.lines_of_pairs_never_applied;
  if (lines.empty()) return "";
  std::string text(lines.size() == 1 ? one.view() : several.view());
  for (std::size_t i = 0; i < lines.size() && i < most_lines_named; ++i)
    text += (i == 0 ? "" : ", ") + std::to_string(lines[i]);
  text += of_list;
  if (lines.size() > most_lines_named) {
    const std::size_t more = lines.size() - most_lines_named;
    // The form of the Russian noun depends on the last digit, except for numbers ending in 11 to
    // 14. So 1 and 21 take "пара", 2 and 22 take "пары", while 5, 11, 12 and 111 take "пар": for
    // 111 the last digit is 1, but the last two are 11, and both tests fail.
    const std::size_t last_two = more % 100, last = more % 10;
    text += std::string(and_more) + std::to_string(more);
    if (last == 1 && last_two != 11)
      text += pairs_1;
    else if (last >= 2 && last <= 4 && (last_two < 12 || last_two > 14))
      text += pairs_2_to_4;
    else
      text += pairs_5_and_more;
  }
  // The full stop waits until here because the bracketed remainder, when present, belongs to the
  // same sentence.
  return text + '.';
}

std::string describe_list_still_being_written(const pass_report& report) {
  static constexpr auto still_written =
      windows_1251(u8"\nФайл \"list.txt\" всё ещё записывала другая программа: со строки ");
  static constexpr auto taken_as_it_was =
      windows_1251(u8" файла \"input.txt\" список взят таким, каким был.");
  if (report.first_line_with_a_list_still_being_written == 0) return "";
  return std::string(still_written) +
         std::to_string(report.first_line_with_a_list_still_being_written) +
         std::string(taken_as_it_was);
}

// The second and third parts are empty when they do not apply and otherwise begin with a line end,
// so plain joining gives the right layout. Nothing is flushed here; wait_for_enter does that
// before it blocks.
void show_summary(const pass_report& report) {
  write_to_console(stdout, describe_summary(report) + describe_pairs_never_applied(report) +
                               describe_list_still_being_written(report));
}

// Unlike the summary, this message ends with a line end, so whatever is printed next starts on a
// line of its own. The count is given as the number of lines in output.txt.
std::string describe_interruption(const pass_report& report) {
  static constexpr auto interrupted =
      windows_1251(u8"\n\nЗамена прервана. Строк в файле \"output.txt\": ");
  return std::string(interrupted) + std::to_string(report.lines) + ".\n";
}

void tell_that_the_pass_was_interrupted(const pass_report& report) {
  write_to_console(stdout, describe_interruption(report));
  // Flushed at once, so that the message is out even if the process ends without closing its
  // streams in the usual way.
  std::fflush(stdout);
}

// The carriage return moves back to the start of the line, so each percentage is written over the
// last. Nothing is padded: a shorter text would leave the tail of a longer one, as "9 %" over "10
// %" would show "9 %%", so this relies on percentages that do not fall between calls.
void show_progress(unsigned percent) {
  std::string text = "\r";
  text += std::to_string(percent);
  text += " %";
  write_to_console(stdout, text);
  // The text has no line end, so a buffered stream could otherwise hold it back until much later.
  std::fflush(stdout);
}

// Six spaces cover the longest text, "100 %", which takes five places, and the second carriage
// return lets the next message start at the edge. If show_progress ever writes more, the spaces
// must grow with it.
void clear_progress() {
  write_to_console(stdout, "\r      \r");
}
