#include "console_messages.h"

#include <cstddef>
#include <vector>

#include "program_identity.h"
#include "shown_list_text.h"

namespace {

// One row for each enumerator, in its order, named beside it: the static_asserts catch a
// row missing, and the names show a reader a row out of place.
// clang-format off

// What was being done with the file.
constexpr auto operations_that_failed = windows_1251_table<working_file_operation>(
    u8"не удалось открыть файл",             // open_for_reading
    u8"не удалось прочитать файл",           // read
    u8"не удалось открыть для записи файл",  // open_for_writing
    u8"не удалось записать файл",            // write
    u8"не удалось обработать строку ");      // rewrite_line, then its number
static_assert(operations_that_failed.size() ==
              static_cast<std::size_t>(working_file_operation::rewrite_line) + 1);

// Why: what the user can do something about, in plain words.
constexpr auto failure_causes = windows_1251_table<failure_cause>(
    u8"такого файла нет",                    // no_such_file
    u8"нет доступа",                         // no_access
    u8"под этим именем папка, а не файл",    // a_folder
    u8"на диске не осталось места",          // no_space
    u8"диск открыт только для чтения",       // read_only_disk
    u8"ошибка чтения или записи на диске",   // input_output
    u8"файл занят другой программой",        // busy
    u8"файл стал слишком большим",           // too_large
    u8"не хватает памяти",                   // out_of_memory
    u8"это тот же файл, что и ",             // same_file, then the other file's name
    // held_by_another_run
    u8"файл занят, вероятно, другой копией этой программы, запущенной в этой же папке",
    // gone_during_the_run
    u8"файл удалили или переименовали во время замены, результата в нём нет",
    // utf16
    u8"он в кодировке UTF-16 (\"Юникод\" в списке кодировок Блокнота), сохраните его в "
    u8"кодировке UTF-8 или ANSI",
    // no_reader
    u8"никто не читает этот файл (это канал или устройство, а не обычный файл)",
    // line_too_long, then the limit, the pair's line and why
    u8"пары списка сделали бы её длиннее ",
    // list_too_large
    u8"список замен слишком большой, программа берёт списки не больше 1 ГБ",
    // too_many_open_files
    u8"слишком много открытых файлов, закройте лишние программы и запустите программу снова",
    u8"системная ошибка номер ");             // other, then the system's number
static_assert(failure_causes.size() == static_cast<std::size_t>(failure_cause::other) + 1);

// The encodings a warning names. ASCII and an undecided text are never named
// (encodings_differ says nothing of them); they read as any one-byte encoding.
constexpr auto encoding_names = windows_1251_table<text_encoding>(
    u8"однобайтовой кодировке (Windows-1251, DOS или KOI8-R)",  // ascii
    u8"кодировке UTF-8",                                        // utf8
    u8"кодировке Windows-1251 (ANSI)",                          // windows_1251
    u8"кодировке DOS (866)",                                    // dos_866
    u8"кодировке KOI8-R",                                       // koi8_r
    u8"однобайтовой кодировке (Windows-1251, DOS или KOI8-R)",  // one_byte
    u8"однобайтовой кодировке (Windows-1251, DOS или KOI8-R)"); // undecided
static_assert(encoding_names.size() == static_cast<std::size_t>(text_encoding::undecided) + 1);

// clang-format on

// The words of no_memory_to_start_with, put together as the program is built.
constexpr auto failure_begins = windows_1251(u8"\n\nОшибка: ");
constexpr auto no_memory_to_start = [] {
  windows_1251_text<512> text;
  for (const std::string_view piece :
       {failure_begins.view(), operations_that_failed[working_file_operation::open_for_reading],
        std::string_view(" \"input.txt\": "), failure_causes[failure_cause::out_of_memory],
        std::string_view(".")})
    for (const char byte : piece) text.bytes[text.size++] = byte;
  return text;
}();

std::string what_failed(const working_file_failure& failure) {
  std::string what(operations_that_failed[failure.operation]);
  if (failure.operation == working_file_operation::rewrite_line)
    what += std::to_string(failure.line_number) + std::string(windows_1251(u8" файла"));
  return what;
}

std::string why_it_failed(const working_file_failure& failure) {
  std::string why(failure_causes[failure.cause]);
  if (failure.cause == failure_cause::same_file)
    why += '"' + std::string(failure.other_file_name) + '"';
  else if (failure.cause == failure_cause::other)
    why += std::to_string(failure.system_error);
  else if (failure.cause == failure_cause::line_too_long)
    why += std::to_string(failure.longest_line >> 20) +
           std::string(windows_1251(u8" МБ — на паре со строки ")) +
           std::to_string(failure.list_line_number) +
           std::string(windows_1251(
               u8" файла \"list.txt\". Похоже, пары снова и снова удлиняют эту строку; то, "
               u8"что обработано до неё, записано"));
  return why;
}

std::string warning_about_lines(std::size_t first_line, std::size_t lines) {
  static constexpr auto line = windows_1251(u8"Внимание: \"list.txt\", строка ");
  static constexpr auto two_lines = windows_1251(u8"Внимание: \"list.txt\", строки ");
  static constexpr auto and_ = windows_1251(u8" и ");
  if (lines == 2)
    return std::string(two_lines) + std::to_string(first_line) + std::string(and_) +
           std::to_string(first_line + 1) + ": ";
  return std::string(line) + std::to_string(first_line) + ": ";
}

std::string times_to_press(std::size_t times) {
  static constexpr auto once = windows_1251(u8"один раз");
  static constexpr auto twice = windows_1251(u8"два раза");
  static constexpr auto three_times = windows_1251(u8"три раза");
  return std::string(times <= 1 ? once.view() : times == 2 ? twice.view() : three_times.view());
}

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
  static constexpr auto one_line_1 = windows_1251(u8"записан по паре в строке, через ");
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
  const auto shown = [&](const std::string& text) { return quoted_list_text(text, encoding); };
  switch (mistake.what) {
    case list_mistake::kind::pairs_without_empty_lines:
      return std::string(about_the_list) + std::string(without_empty_lines);
    case list_mistake::kind::double_spaced:
      return std::string(about_the_list) + std::string(double_spaced);
    case list_mistake::kind::one_pair_a_line:
      return std::string(about_the_list) + std::string(one_line_1) +
             (mistake.separator == "\t"             ? std::string(a_tab)
              : mistake.separator == "\xE2\x86\x92" ? std::string(an_arrow)
                                                    : "\"" + mistake.separator + '"') +
             std::string(one_line_2) + std::to_string(mistake.line_number) + ": " +
             shown(mistake.search_text) + " -> " + shown(mistake.replacement_text) +
             std::string(one_line_3);
    case list_mistake::kind::carriage_returns_only:
      return std::string(about_the_list) + std::string(carriage_returns);
    case list_mistake::kind::triples_mostly_off:
      return std::string(about_the_list) + std::string(mostly_off);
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
      if (mistake.lines == 2)
        text += pair() + std::string(pair_unapplied);
      else
        text += std::string(search_text) + shown(mistake.search_text) +
                std::string(search_text_unapplied);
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
      text += std::string(note_1) + shown(mistake.search_text) + " -> " +
              shown(mistake.replacement_text) + std::string(note_2) + shown(mistake.separator) +
              std::string(note_3);
      break;
    case list_mistake::kind::empty_search_text:
      text += std::string(empty_search) + shown(mistake.replacement_text) +
              std::string(replaces_nothing);
      break;
    default:
      break;
  }
  return text;
}

// «в 1 строке», «в 3 строках».
std::string on_lines(std::size_t lines) {
  static constexpr auto on = windows_1251(u8"в ");
  static constexpr auto line = windows_1251(u8" строке");
  static constexpr auto lines_ = windows_1251(u8" строках");
  const bool one = lines % 10 == 1 && lines % 100 != 11;
  return std::string(on) + std::to_string(lines) + std::string(one ? line.view() : lines_.view());
}

std::string describe_pair_replaced_once_each(const pair_replaced_once_each& pair,
                                             text_encoding encoding) {
  static constexpr auto pair_ = windows_1251(u8"пара ");
  static constexpr auto holds_1 = windows_1251(
      u8": заменяющий текст содержит заменяемый, и повторять замену, пока заменяемого текста в "
      u8"строке не останется, пришлось бы без конца. Поэтому ");
  static constexpr auto too_much_1 = windows_1251(
      u8": каждая замена снова и снова давала новый заменяемый текст, и повторять её, пока он "
      u8"не исчезнет, пришлось бы слишком долго. Поэтому ");
  static constexpr auto once_each =
      windows_1251(u8" каждое найденное место заменено один раз, слева направо");
  static constexpr auto may_remain = windows_1251(u8", и заменяемый текст там мог остаться.");
  std::string text = warning_about_lines(pair.line_number, 1) + std::string(pair_) +
                     quoted_list_text(pair.search_text, encoding) + " -> " +
                     quoted_list_text(pair.replacement_text, encoding);
  if (pair.replacement_holds_search_text())
    return text + std::string(holds_1) + on_lines(pair.lines) + std::string(once_each) + '.';
  return text + std::string(too_much_1) + on_lines(pair.lines) + std::string(once_each) +
         std::string(may_remain);
}

// What explains a working file that holds nothing: the same name with ".txt" once more.
std::string about_the_extension_twice(const char* working_name, const std::string& found,
                                      bool the_list) {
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

}  // namespace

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
  if (failure.last_line_may_be_torn) {
    static constexpr auto torn =
        windows_1251(u8" Последняя строка в файле \"output.txt\" может быть оборвана на середине.");
    message += torn;
  }
  return message;
}

std::string_view no_memory_to_start_with() {
  return no_memory_to_start;
}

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
    std::string warning(list.empty ? list_empty.view() : no_pairs.view());
    if (report.list_named_twice_txt)
      warning += about_the_extension_twice("list.txt", *report.list_named_twice_txt, true);
    warnings.push_back(warning);
  }
  for (const list_mistake& mistake : list.mistakes)
    warnings.push_back(describe_mistake(mistake, report.list_encoding));
  for (const pair_replaced_once_each& pair : report.pairs_replaced_once_each)
    warnings.push_back(describe_pair_replaced_once_each(pair, report.list_encoding));
  if (report.input_empty) {
    std::string warning(input_empty);
    if (report.input_named_twice_txt)
      warning += about_the_extension_twice("input.txt", *report.input_named_twice_txt, false);
    warnings.push_back(warning);
  }
  if (encodings_differ(report.text_encoding_seen, report.list_encoding)) {
    std::string warning = std::string(encodings_1);
    warning += encoding_names[report.list_encoding];
    warning += encodings_2;
    warning += encoding_names[report.text_encoding_seen];
    warning += encodings_3;
    if (report.pair_beyond_ascii_applied) warning += damaged;
    warnings.push_back(warning);
  }
  // After an empty line, one per line.
  std::string text;
  for (const std::string& warning : warnings) text += '\n' + warning;
  if (!text.empty()) text.insert(0, 1, '\n');
  return text;
}

std::string describe_summary(const pass_report& report) {
  static constexpr auto replacements = windows_1251(u8"\n\nЗамен: ");
  static constexpr auto lines_changed = windows_1251(u8", изменено строк: ");
  static constexpr auto of = windows_1251(u8" из ");
  return std::string(replacements) + std::to_string(report.replacements) +
         std::string(lines_changed) + std::to_string(report.lines_changed) + std::string(of) +
         std::to_string(report.lines) + ".";
}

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
    const std::size_t last_two = more % 100, last = more % 10;
    text += std::string(and_more) + std::to_string(more);
    if (last == 1 && last_two != 11)
      text += pairs_1;
    else if (last >= 2 && last <= 4 && (last_two < 12 || last_two > 14))
      text += pairs_2_to_4;
    else
      text += pairs_5_and_more;
  }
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

std::string describe_files_held_for_a_while(const pass_report& report) {
  static constexpr auto file = windows_1251(u8"\nФайл ");
  static constexpr auto files = windows_1251(u8"\nФайлы ");
  static constexpr auto and_ = windows_1251(u8" и ");
  static constexpr auto was_held =
      windows_1251(u8" был занят другой программой, и программа ждала, пока он освободится.");
  static constexpr auto were_held =
      windows_1251(u8" были заняты другой программой, и программа ждала, пока они освободятся.");
  const std::vector<const char*>& held = report.files_held_for_a_while;
  if (held.empty()) return "";
  std::string text(held.size() == 1 ? file.view() : files.view());
  for (std::size_t i = 0; i < held.size(); ++i) {
    if (i > 0) text += i + 1 == held.size() ? std::string(and_) : std::string(", ");
    text += '"' + std::string(held[i]) + '"';
  }
  return text + std::string(held.size() == 1 ? was_held.view() : were_held.view());
}

std::string describe_interruption(const pass_report& report) {
  static constexpr auto interrupted =
      windows_1251(u8"\n\nЗамена прервана. Строк в файле \"output.txt\": ");
  return std::string(interrupted) + std::to_string(report.lines) + ".\n";
}

std::string help_text(bool slash_question_mark_asks_for_help) {
  // clang-format off
  static constexpr auto what_the_program_does = windows_1251(
      u8"Программа переписывает текст из файла \"input.txt\" в файл \"output.txt\",\n"
      u8"заменяя в нём слова и фразы по списку замен из файла \"list.txt\".\n"
      u8"Все три файла она ищет в текущей папке - в той, из которой её запустили.\n"
      u8"Если \"input.txt\" или \"list.txt\" там нет, она создаёт его пустым;\n"
      u8"\"output.txt\" создаётся заново при каждом запуске.\n"
      u8"\n"
      u8"Аргументов программа не принимает: запустите её без них, и она расскажет,\n"
      u8"как составить список замен, и будет ждать нажатия ENTER.\n"
      u8"\n");
  static constexpr auto help_with_slash = windows_1251(u8"  --help, -h, /?   эта справка\n");
  static constexpr auto help = windows_1251(u8"  --help, -h       эта справка\n");
  static constexpr auto version = windows_1251(u8"  --version        название и версия программы\n");
  // clang-format on
  std::string text(program_description);
  text += " (";
  text += program_name;
  text += ' ';
  text += program_version;
  text += ").\n\n";
  text += what_the_program_does;
  text += slash_question_mark_asks_for_help ? help_with_slash.view() : help.view();
  text += version;
  return text;
}

std::string version_text() {
  return std::string(program_name) + ' ' + std::string(program_version) + '\n';
}

std::string unknown_argument_text(std::string_view argument_in_windows_1251) {
  static constexpr auto unknown = windows_1251(u8"Неизвестный аргумент \"");
  static constexpr auto no_arguments =
      windows_1251(u8"\": программа работает без аргументов. Справка: ");
  std::string named(argument_in_windows_1251);
  // The message stays one line whatever the argument holds.
  for (char& byte : named)
    if (static_cast<unsigned char>(byte) < 0x20 || byte == '\x7F') byte = '?';
  return std::string(unknown) + named + std::string(no_arguments) + std::string(program_name) +
         " --help\n";
}
