/*
 * Turns what a run reports into the Russian messages of the program, held in Windows-1251 and
 * returned as text; printing them is left to the caller. A failure is worded from tables indexed
 * by operation and cause, while warnings, the summary and the help are put together from fixed
 * pieces, numbers and quoted texts of the list. The fixed pieces are converted as the program is
 * built, so a run only joins bytes. Many pieces start or stop in mid-sentence, so a change to one
 * has to fit the spaces, letter case and full stops its neighbours bring. The functions share no
 * changing state and can be called in whatever order; an empty result means there is nothing to
 * tell.
 */
#include "console_messages.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "program_identity.h"
#include "shown_list_text.h"

namespace {

// One row for each enumerator, in its order, named beside it: the static_asserts catch a
// row missing, and the names show a reader a row out of place.
// clang-format off

// What was being done with the file: the words before its name, and after it.
constexpr auto operations_that_failed = windows_1251_table<working_file_operation>(
    u8"не удалось открыть файл",             // open_for_reading
    u8"не удалось прочитать файл",           // read
    u8"не удалось открыть файл",             // open_for_writing
    u8"не удалось записать файл",            // write
    u8"не удалось обработать строку ");      // rewrite_line, then its number
// The count is taken from the last enumerator, so rewrite_line has to stay last. An operation
// added after it needs a row in both tables and its own name here, or the lookup by enumerator
// would run past the rows.
static_assert(operations_that_failed.size() ==
              static_cast<std::size_t>(working_file_operation::rewrite_line) + 1);
// These words follow the closing quote of the file's name and stand before the colon. For
// open_for_writing the two tables together give «не удалось открыть файл "output.txt" для записи:
// ». A row brings its own leading space, because describe_working_file_failure adds none.
constexpr auto operations_after_the_name = windows_1251_table<working_file_operation>(
    u8"",                                    // open_for_reading
    u8"",                                    // read
    u8" для записи",                         // open_for_writing
    u8"",                                    // write
    u8"");                                   // rewrite_line
// Measured against the first table, so that the two halves of one phrase are looked up by the same
// enumerator.
static_assert(operations_after_the_name.size() == operations_that_failed.size());

// Why: what the user can do something about, in plain words.
constexpr auto failure_causes = windows_1251_table<failure_cause>(
    u8"такого файла нет",                    // no_such_file
    u8"нет доступа",                         // no_access
    u8"под этим именем папка, а не файл",    // a_folder
    u8"на диске не осталось места",          // no_space
    u8"диск защищён от записи",              // read_only_disk
    u8"ошибка чтения или записи на диске",   // input_output
    u8"файл открыт в другой программе",      // busy
    u8"файл стал слишком большим для этого диска", // too_large
    u8"не хватает памяти",                   // out_of_memory
    u8"это тот же файл, что и ",             // same_file, then the other file's name
    // held_by_another_run
    u8"его держит другая копия этой программы, открытая в этой же папке",
    // gone_during_the_run
    u8"файл удалили или переименовали во время замены, результата в нём нет",
    // utf16
    u8"он сохранён в кодировке UTF-16 (в Блокноте она называется «Юникод» или «UTF-16 LE»), а "
    u8"программа её не читает",
    // no_reader
    u8"никто не читает этот файл (это канал или устройство, а не обычный файл)",
    // line_too_long, then the limit, the pair's line and why
    u8"пары списка сделали бы её длиннее ",
    // list_too_large
    u8"список замен слишком большой: программа берёт списки не больше 1 ГБ",
    // too_many_open_files
    u8"слишком много открытых файлов",
    u8"системная ошибка номер ");             // other, then the system's number
// The enumerator other has to stay last for this count to hold. A new cause needs a row here and
// one in next_steps, which is indexed by the same enumeration.
static_assert(failure_causes.size() == static_cast<std::size_t>(failure_cause::other) + 1);

// What to do about it, after the failure: a step the user can take, then a new start.
constexpr auto next_steps = windows_1251_table<failure_cause>(
    // no_such_file
    u8"Проверьте, что файл лежит в папке с программой, и запустите её снова.",
    // no_access
    u8"Скопируйте папку с программой туда, где у вас есть права на запись, например в "
    u8"«Документы», и запустите программу там.",
    // a_folder
    u8"Переименуйте эту папку или перенесите её в другое место и запустите программу снова.",
    // no_space
    u8"Освободите место на диске и запустите программу снова.",
    // read_only_disk
    u8"Скопируйте папку с программой на другой диск, например в «Документы», и запустите "
    u8"программу там.",
    // input_output
    u8"Возможно, диск или флешка неисправны: скопируйте папку с программой на другой диск и "
    u8"запустите программу там.",
    // busy
    u8"Закройте его в той программе (например, в Word или Excel) и запустите эту программу "
    u8"снова.",
    // too_large
    u8"Разделите текст на несколько частей и обработайте их по очереди.",
    // out_of_memory
    u8"Закройте другие программы и запустите эту снова.",
    // same_file
    u8"Удалите \"output.txt\" (программа создаст его заново) и запустите программу снова.",
    // held_by_another_run
    u8"Закройте окно другой копии и запустите программу снова.",
    // gone_during_the_run
    u8"Не трогайте \"output.txt\", пока идёт замена, и запустите программу снова.",
    // utf16: the other file follows
    u8"Откройте его в Блокноте, выберите «Файл» > «Сохранить как», в поле «Кодировка» выберите "
    u8"ту же кодировку, в какой сохранён ",
    // no_reader
    u8"Удалите \"output.txt\" и запустите программу снова.",
    // line_too_long
    u8"Исправьте эту пару и запустите программу снова.",
    // list_too_large
    u8"Разделите список на части и обработайте текст с каждой из них по очереди.",
    // too_many_open_files
    u8"Закройте лишние программы и запустите эту снова.",
    // other
    u8"Запустите программу снова; если ошибка повторится, скопируйте папку с программой на "
    u8"другой диск и запустите её там.");
// A step is one or more whole sentences with their own full stop, since the message goes straight
// on to failure_ends after it. The utf16 row alone breaks off, and what_to_do finishes it.
static_assert(next_steps.size() == failure_causes.size());

// The encodings a warning names. ASCII and an undecided text are never named
// (encodings_differ says nothing of them); they read as any one-byte encoding.
constexpr auto encoding_names = windows_1251_table<text_encoding>(
    u8"одной из кодировок Windows-1251, DOS или KOI8-R",  // ascii
    u8"кодировке UTF-8",                                        // utf8
    u8"кодировке Windows-1251 (ANSI)",                          // windows_1251
    u8"кодировке DOS (866)",                                    // dos_866
    u8"кодировке KOI8-R",                                       // koi8_r
    u8"одной из кодировок Windows-1251, DOS или KOI8-R",  // one_byte
    u8"одной из кодировок Windows-1251, DOS или KOI8-R"); // undecided
// The names are in the grammatical case that follows «в», because describe_encodings puts them
// after that word both times. A new row has to keep that form, and undecided has to stay the last
// enumerator.
static_assert(encoding_names.size() == static_cast<std::size_t>(text_encoding::undecided) + 1);

// clang-format on

// A count as a reader takes it in: from 10 000 on, its thousands apart by a non-breaking
// space, so that a console never breaks a number at the end of a line.
std::string number(std::size_t count) {
  // The first space goes after the one, two or three digits left over from whole groups of three.
  // For 1234567 the remainder is 1, which gives "1 234567"; the step of 4 passes three digits and
  // the space just put in, so the next goes in at 5 and gives "1 234 567". At 9 the loop meets the
  // end of the grown string and stops.
  std::string digits = std::to_string(count);
  // Four digits stay together: 9999 is written without a space, 10000 with one.
  if (digits.size() <= 4) return digits;
  for (std::size_t at = digits.size() % 3 == 0 ? 3 : digits.size() % 3; at < digits.size(); at += 4)
    digits.insert(at, 1, '\xA0');
  // The byte A0 put in above is the non-breaking space of Windows-1251, so the result belongs in a
  // text of that encoding and not in one of UTF-8.
  return digits;
}

// «1 ГБ», «512 МБ»: the size in the larger unit it is a whole number of.
std::string size_in_words(std::size_t bytes) {
  // The two units are powers of two, 1048576 and 1073741824 bytes. The gigabyte is used for whole
  // multiples only: 2147483648 bytes read as 2 ГБ, while 1610612736, one and a half, read as 1536
  // МБ.
  constexpr std::size_t megabyte = std::size_t{1} << 20, gigabyte = std::size_t{1} << 30;
  if (bytes >= gigabyte && bytes % gigabyte == 0)
    return number(bytes / gigabyte) + std::string(windows_1251(u8" ГБ"));
  // The division drops what is left over from whole megabytes, so the size given should be a
  // multiple of one.
  return number(bytes / megabyte) + std::string(windows_1251(u8" МБ"));
}

// The other of the two files the program reads.
const char* other_file_read(const char* file_name) {
  // The names are compared as text, not as pointers, so it does not matter which copy of the
  // literal the caller holds. The answer already has its quotes. A name other than list.txt is
  // answered with list.txt.
  return std::string_view(file_name) == "list.txt" ? "\"input.txt\"" : "\"list.txt\"";
}
// How every failure's message begins and ends; the words of no_memory_to_start_with put
// together from the same pieces as the program is built.
constexpr auto failure_begins = windows_1251(u8"\n\nОшибка: ");
// The line feed in front puts the request for ENTER on a line of its own, whatever the length of
// the step before it.
constexpr auto failure_ends = windows_1251(u8"\nНажмите ENTER, чтобы закрыть программу.");
// Joined in a constant expression, so that at the moment memory has run out there is nothing left
// to allocate. The pieces follow the order of describe_working_file_failure for an input.txt that
// could not be opened for reading; a change to the order or punctuation there has to be repeated
// here. The text has to fit the 512 bytes: a write past the end of an array is not allowed in a
// constant expression and stops the build.
constexpr auto no_memory_to_start = [] {
  windows_1251_text<512> text;
  for (const std::string_view piece :
       {failure_begins.view(), operations_that_failed[working_file_operation::open_for_reading],
        std::string_view(" \"input.txt\": "), failure_causes[failure_cause::out_of_memory],
        std::string_view(". "), next_steps[failure_cause::out_of_memory], failure_ends.view()})
    for (const char byte : piece) text.bytes[text.size++] = byte;
  return text;
}();

// Gives the words before the file's name. For rewrite_line the number goes in the middle, as in
// «не удалось обработать строку 12 файла», and the caller adds the space and the quoted name.
std::string what_failed(const working_file_failure& failure) {
  std::string what(operations_that_failed[failure.operation]);
  if (failure.operation == working_file_operation::rewrite_line)
    what += number(failure.line_number) + std::string(windows_1251(u8" файла"));
  return what;
}

// Completes the causes whose row stops short: same_file needs other_file_name, other needs
// system_error, and line_too_long needs longest_line and list_line_number. The remaining causes
// are taken from the table as they are. No full stop is added here, because the caller may still
// name the line of input.txt that was being worked on.
std::string why_it_failed(const working_file_failure& failure) {
  std::string why(failure_causes[failure.cause]);
  if (failure.cause == failure_cause::same_file)
    why += '"' + std::string(failure.other_file_name) + '"';
  else if (failure.cause == failure_cause::other)
    why += std::to_string(failure.system_error);
  else if (failure.cause == failure_cause::line_too_long)
    why += size_in_words(failure.longest_line) +
           std::string(windows_1251(u8" — на паре со строки ")) + number(failure.list_line_number) +
           std::string(windows_1251(
               u8" файла \"list.txt\". Похоже, пары снова и снова удлиняют эту строку; то, "
               u8"что обработано до неё, записано"));
  return why;
}

// The utf16 step has to name the other file, since the cure is to give both the same encoding.
// When list.txt is the one in UTF-16, the user is told to choose the encoding in which "input.txt"
// is saved, and the reverse.
std::string what_to_do(const working_file_failure& failure) {
  std::string step(next_steps[failure.cause]);
  if (failure.cause == failure_cause::utf16)
    step += std::string(other_file_read(failure.file_name)) +
            std::string(windows_1251(
                u8" (если не знаете какая, выберите «UTF-8»), сохраните файл и запустите "
                u8"программу снова."));
  return step;
}

// «строка 4», «строки 4 и 7», «строки 4, 7, 9, 12, 15 и ещё 3».
std::string lines_named(std::size_t first, const std::vector<std::size_t>& more) {
  // The limit counts the first line too, so at most four come from `more`. Both this function and
  // the callers rely on `more` leaving out the first line, or it would be named twice.
  constexpr std::size_t most_named = 5;
  static constexpr auto line = windows_1251(u8"строка ");
  static constexpr auto lines = windows_1251(u8"строки ");
  static constexpr auto and_ = windows_1251(u8" и ");
  static constexpr auto and_more = windows_1251(u8" и ещё ");
  std::string text = std::string(more.empty() ? line.view() : lines.view()) + number(first);
  // With first 4 and seven more lines, named is 4: five numbers are written and the remaining
  // three become «и ещё 3».
  const std::size_t named = std::min(more.size(), most_named - 1);
  // The word «и» is chosen by the size of the whole of `more`, not by the number named. It
  // therefore stands before the last number only when no line is left unnamed; in a list cut short
  // the numbers are parted by commas and «и ещё» closes it.
  for (std::size_t i = 0; i < named; ++i)
    text += (i + 1 == more.size() ? std::string(and_) : std::string(", ")) + number(more[i]);
  if (more.size() > named) text += std::string(and_more) + number(more.size() - named);
  return text;
}

// Ends with a colon and a space, as in «Внимание: "list.txt", строки 4 и 7: ». What the callers
// add is the rest of that sentence and so starts with a small letter.
std::string warning_about_lines(std::size_t first_line, const std::vector<std::size_t>& more) {
  static constexpr auto about = windows_1251(u8"Внимание: \"list.txt\", ");
  return std::string(about) + lines_named(first_line, more) + ": ";
}

// The pieces are of different lengths and so may differ in type; taking a view of each lets one
// conditional expression choose among them. Zero reads as one time, and from three on the answer
// is «три раза».
std::string times_to_press(std::size_t times) {
  static constexpr auto once = windows_1251(u8"один раз");
  static constexpr auto twice = windows_1251(u8"два раза");
  static constexpr auto three_times = windows_1251(u8"три раза");
  return std::string(times <= 1 ? once.view() : times == 2 ? twice.view() : three_times.view());
}

// «кот» → «тигр», as the list holds it.
std::string shown_pair(std::string_view search_text, std::string_view replacement_text,
                       text_encoding encoding) {
  // The encoding is that of list.txt, not of the message: the two texts come as the list holds
  // them, and quoted_list_text needs to know how to read their bytes.
  return quoted_list_text(search_text, encoding) + ' ' + windows_1251_arrow + ' ' +
         quoted_list_text(replacement_text, encoding);
}

// Words a mistake that belongs to particular lines. The fields are read by kind: `separator` is
// the line found where an empty one belongs, except for blank_at_the_end_of_a_line, where it is
// the blank itself, and `lines` tells a whole pair from a lone text, or two empty lines from one.
// The pieces are joined onto the opening of warning_about_lines.
std::string describe_mistake(const list_mistake& mistake, text_encoding encoding) {
  static constexpr auto pair_unapplied = windows_1251(
      u8" не применена: список кончается сразу после неё, без пустой строки. Поставьте курсор "
      u8"в самый конец списка, нажмите ENTER ");
  static constexpr auto search_text = windows_1251(u8"заменяемый текст ");
  static constexpr auto search_text_unapplied = windows_1251(
      u8" остался без пары: после него нет заменяющей строки. Если этот текст нужно удалить, "
      u8"поставьте курсор в самый конец списка, нажмите ENTER ");
  static constexpr auto and_save = windows_1251(u8" и сохраните файл.");
  static constexpr auto missing_line = windows_1251(
      u8" стоит там, где должна быть пустая строка между парами. Похоже, выше пропущена пустая "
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
      windows_1251(u8"пустая строка на месте заменяемого текста, и пара ");
  static constexpr auto replaces_nothing = windows_1251(
      u8" ничего не заменяет. Впишите в эту строку заменяемый текст или удалите пару.");
  static constexpr auto same_texts_1 = windows_1251(u8"тексты одинаковы (");
  static constexpr auto same_texts_2 = windows_1251(u8"), пара ничего не меняет.");
  static constexpr auto same_texts_many =
      windows_1251(u8"тексты одинаковы, пары ничего не меняют.");
  static constexpr auto a_space = windows_1251(u8"пробел");
  static constexpr auto a_tab = windows_1251(u8"табуляция");
  static constexpr auto blank_1 = windows_1251(u8"в конце строки стоит ");
  static constexpr auto blank_2 = windows_1251(u8", а в другом тексте пары его нет: ");
  static constexpr auto blank_glues =
      windows_1251(u8". После замены слова склеятся. Если он попал туда случайно, удалите его.");
  static constexpr auto blank_adds = windows_1251(
      u8". После замены появится лишний пробел. Если он попал туда случайно, удалите его.");
  static constexpr auto blanks = windows_1251(
      u8"в конце строки стоит пробел или табуляция, а в другом тексте пары их нет (в первой "
      u8"из них: ");
  static constexpr auto blanks_end =
      windows_1251(u8"). Если они попали туда случайно, удалите их.");
  const auto shown = [&](const std::string& text) { return quoted_list_text(text, encoding); };
  // A function rather than a string made beforehand, because several kinds never show the pair and
  // need no text worked out for it.
  const auto pair = [&] {
    return shown_pair(mistake.search_text, mistake.replacement_text, encoding);
  };
  std::vector<std::size_t> more = mistake.more_lines;
  if (mistake.what == list_mistake::kind::extra_empty_lines && mistake.lines == 2)
    more = {mistake.line_number + 1};
  std::string text = warning_about_lines(mistake.line_number, more);
  switch (mistake.what) {
    // Two lines mean that both texts of the pair are there and the empty line after them is
    // missing. Otherwise the list stops right after the text to be replaced, and the words also
    // cover the case where the user meant to delete that text.
    case list_mistake::kind::last_pair_unapplied:
      if (mistake.lines == 2)
        text += std::string(windows_1251(u8"пара ")) + pair() + std::string(pair_unapplied);
      else
        text += std::string(search_text) + shown(mistake.search_text) +
                std::string(search_text_unapplied);
      // Both forms above break off at «нажмите ENTER », and the number of presses finishes them.
      // The number comes from the mistake, as it depends on how the list ends.
      text += times_to_press(mistake.line_ends_needed) + std::string(and_save);
      break;
    // The line named at the start and the one before which the empty line should go are the same.
    // Inserting above it moves the following pairs back into step with the reading by threes.
    case list_mistake::kind::missing_empty_line:
      text +=
          shown(mistake.separator) + std::string(missing_line) + number(mistake.line_number) + '.';
      break;
    case list_mistake::kind::extra_empty_lines:
      if (mistake.lines == 2)
        text += std::string(extra_lines) + number(mistake.line_number) + std::string(and_) +
                number(mistake.line_number + 1) + '.';
      else
        text += std::string(extra_line) + number(mistake.line_number) + '.';
      break;
    // This one is a notice, not an error: the pair still works, and the closing words say so to a
    // user who keeps notes there on purpose.
    case list_mistake::kind::note_in_separator:
      text += std::string(note_1) + pair() + std::string(note_2) + shown(mistake.separator) +
              std::string(note_3);
      break;
    case list_mistake::kind::empty_search_text:
      text += std::string(empty_search) + pair() + std::string(replaces_nothing);
      break;
    // With a single pair its text is shown once, as both sides are the same. With several the
    // lines alone are named, since the text held here belongs to just one of them.
    case list_mistake::kind::pair_changes_nothing:
      if (more.empty())
        text += std::string(same_texts_1) + shown(mistake.search_text) + std::string(same_texts_2);
      else
        text += same_texts_many;
      break;
    case list_mistake::kind::blank_at_the_end_of_a_line: {
      // Several lines share one warning, and the pair shown is only an example of them. It does
      // not say whether words would stick together or a space would be added, because that can
      // differ from pair to pair.
      if (!more.empty()) {
        text += std::string(blanks) + pair() + std::string(blanks_end);
        break;
      }
      // The side that holds the blank decides the result. With «кот » → «пёс» the text "кот спит"
      // becomes "пёсспит", so the words stick together; with «кот» → «пёс » it becomes "пёс  спит"
      // with two spaces. The test for an empty text comes first because back() must not be called
      // on one. The braces of this case keep the constant out of reach of the jump to default.
      const bool in_the_search_text =
          !mistake.search_text.empty() && mistake.search_text.back() == mistake.separator[0];
      text += std::string(blank_1) +
              std::string(mistake.separator == "\t" ? a_tab.view() : a_space.view()) +
              std::string(blank_2) + pair() +
              std::string(in_the_search_text ? blank_glues.view() : blank_adds.view());
      break;
    }
    // The kinds that concern the whole list are answered by describe_shape, the one caller, before
    // it comes here, so they have no words in this switch.
    default:
      break;
  }
  return text;
}

// What is said of a whole list written in another shape than the instructions ask for.
std::string describe_shape(const list_mistake& mistake, text_encoding encoding) {
  // These sentences go on from «файл "list.txt"» and mostly name no line, since the advice applies
  // to the list from its start. The pieces are whole endings with their full stop, except for
  // those of one_pair_a_line, which are joined around an example.
  static constexpr auto about_the_list = windows_1251(u8"Внимание: файл \"list.txt\" ");
  static constexpr auto without_empty_lines = windows_1251(
      u8"записан без пустых строк между парами, а программа читает его по три строки: "
      u8"заменяемый текст, заменяющий и пустую строку. Поэтому пары перепутались. Вставьте "
      u8"пустую строку после каждой пары.");
  static constexpr auto double_spaced = windows_1251(
      u8"записан с пустой строкой после каждой строки, и пары перепутались: заменяемый и "
      u8"заменяющий тексты должны стоять подряд, а пустая строка — только после пары. Удалите "
      u8"пустые строки между заменяемым и заменяющим текстом.");
  static constexpr auto two_empty_lines = windows_1251(
      u8"записан с двумя пустыми строками между парами, а программа читает его по три строки, "
      u8"и пары перепутались. Оставьте между парами по одной пустой строке.");
  static constexpr auto one_line_1 = windows_1251(u8"записан по паре в строке, через ");
  static constexpr auto one_line_2 = windows_1251(u8" (строка ");
  static constexpr auto one_line_3 = windows_1251(
      u8"). Программа так его не поймёт: заменяемый текст пишется в одной строке, заменяющий — "
      u8"в следующей, а после пары оставляется пустая строка.");
  static constexpr auto a_tab = windows_1251(u8"табуляцию");
  static constexpr auto an_arrow = windows_1251(u8"стрелку");
  static constexpr auto carriage_returns = windows_1251(
      u8"сохранён так, что программа не видит в нём переходов на новую строку (так сохраняют "
      u8"некоторые старые программы и веб-формы), и весь список для неё — одна строка. "
      u8"Скопируйте весь список в новый файл Блокнота и сохраните его вместо прежнего "
      u8"\"list.txt\".");
  static constexpr auto mostly_off = windows_1251(
      u8"читается не как пары: почти везде третья строка после пары не пустая. Каждая пара — "
      u8"это строка с заменяемым текстом, строка с заменяющим и пустая строка после них.");
  std::string text(about_the_list);
  switch (mistake.what) {
    case list_mistake::kind::pairs_without_empty_lines:
      return text + std::string(without_empty_lines);
    case list_mistake::kind::double_spaced:
      return text + std::string(double_spaced);
    case list_mistake::kind::two_empty_lines_between_pairs:
      return text + std::string(two_empty_lines);
    case list_mistake::kind::one_pair_a_line:
      // The mark between the two texts is told in words where it could not be shown: a tab would
      // be invisible between quotes, and the arrow comes as its three bytes of UTF-8, which would
      // read as three other characters in a Windows-1251 message. Another mark, such as =, is put
      // in quotes as it is. The line and the pair after it give the user one place to look at.
      return text + std::string(one_line_1) +
             (mistake.separator == "\t"             ? std::string(a_tab)
              : mistake.separator == "\xE2\x86\x92" ? std::string(an_arrow)
                                                    : "\"" + mistake.separator + '"') +
             std::string(one_line_2) + number(mistake.line_number) + ": " +
             shown_pair(mistake.search_text, mistake.replacement_text, encoding) +
             std::string(one_line_3);
    case list_mistake::kind::carriage_returns_only:
      return text + std::string(carriage_returns);
    case list_mistake::kind::triples_mostly_off:
      return text + std::string(mostly_off);
    // Mistakes of single lines are passed on, so a caller can hand over a mistake of either sort
    // without telling them apart.
    default:
      return describe_mistake(mistake, encoding);
  }
}

// «в 1 строке», «в 3 строках».
std::string on_lines(std::size_t lines) {
  static constexpr auto on = windows_1251(u8"в ");
  static constexpr auto line = windows_1251(u8" строке");
  static constexpr auto lines_ = windows_1251(u8" строках");
  // Russian takes the singular after numbers that end in 1, except those that end in 11: «в 1
  // строке» and «в 21 строке», but «в 11 строках» and «в 111 строках». Zero takes the plural.
  const bool one = lines % 10 == 1 && lines % 100 != 11;
  return std::string(on) + number(lines) + std::string(one ? line.view() : lines_.view());
}

// The pairs stopped by the work bound, in one warning: their lines, then what happened.
std::string describe_pairs_replaced_once_each(const std::vector<pair_replaced_once_each>& pairs,
                                              text_encoding encoding) {
  // The vector must hold at least one pair, since the first is read without a test;
  // describe_what_the_user_should_know checks this before the call.
  static constexpr auto pair_ = windows_1251(u8"пара ");
  static constexpr auto one_1 =
      windows_1251(u8" снова и снова создавала свой же заменяемый текст, поэтому ");
  static constexpr auto one_2 = windows_1251(
      u8" она заменила каждое найденное место только один раз, и этот текст там мог остаться.");
  static constexpr auto many_1 =
      windows_1251(u8"пары снова и снова создавали свои же заменяемые тексты, поэтому ");
  static constexpr auto many_2 = windows_1251(
      u8" каждое найденное место заменено только один раз, и эти тексты там могли остаться.");
  // The first pair is given to warning_about_lines apart from the rest, so the loop leaves it out
  // of `more`. It is known by its address, which works because the loop goes through references to
  // the elements and not copies. The line counts are added up for all the pairs, the first
  // included.
  std::vector<std::size_t> more;
  std::size_t lines = 0;
  for (const pair_replaced_once_each& pair : pairs) {
    if (&pair != &pairs.front()) more.push_back(pair.line_number);
    lines += pair.lines;
  }
  std::string text = warning_about_lines(pairs.front().line_number, more);
  // One pair is shown in full. For several, their line numbers at the start of the warning have to
  // do, followed by the total of lines.
  if (pairs.size() == 1)
    return text + std::string(pair_) +
           shown_pair(pairs.front().search_text, pairs.front().replacement_text, encoding) +
           std::string(one_1) + on_lines(lines) + std::string(one_2);
  return text + std::string(many_1) + on_lines(lines) + std::string(many_2);
}

// What explains a working file that holds nothing: the same name with ".txt" once more. The
// full names come first, since with extensions hidden Explorer shows the user's file under
// the working file's name and the empty one without an extension: deleting by what it shows
// would delete the text.
std::string about_the_extension_twice(const char* working_name, const std::string& found,
                                      bool the_list) {
  // Continues a sentence that the caller leaves without a full stop, as in «файл "list.txt" пуст,
  // заменять нечего». The order of the advice matters: full names are shown first so that the two
  // files can be told apart, then the empty one is deleted, and only then is its name free for the
  // other.
  static constexpr auto beside = windows_1251(u8", а рядом лежит файл \"");
  static constexpr auto your_list = windows_1251(u8"\" — наверное, это и есть ваш список");
  static constexpr auto your_text = windows_1251(u8"\" — наверное, это и есть ваш текст");
  static constexpr auto hidden = windows_1251(
      u8": Windows скрывает расширения файлов, и к имени добавилось ещё одно \".txt\". Сначала "
      u8"включите показ полных имён: нажмите Win+R, введите control folders, нажмите ENTER и на "
      u8"вкладке «Вид» снимите флажок «Скрывать расширения для зарегистрированных типов "
      u8"файлов». Теперь видны оба файла; пустой \"");
  static constexpr auto sized =
      windows_1251(u8"\" — тот, у которого размер 0 КБ. Удалите его, а \"");
  static constexpr auto rename_to = windows_1251(u8"\" переименуйте в \"");
  static constexpr auto then_start = windows_1251(u8"\" и запустите программу снова.");
  // With working_name list.txt and found list.txt.txt, the user is told to delete list.txt, the
  // one of 0 КБ, and to rename list.txt.txt to list.txt. Swapping the two names here would have
  // the user delete the real list.
  return std::string(beside) + found + std::string(the_list ? your_list.view() : your_text.view()) +
         std::string(hidden) + working_name + std::string(sized) + found + std::string(rename_to) +
         working_name + std::string(then_start);
}

// The first run in a new folder, or a working file left empty: what the program made, and
// what the user does next. One text for both files, unless one of them has a name with
// ".txt" twice beside it, which is told for that file alone.
std::vector<std::string> about_files_to_fill(const pass_report& report) {
  // Returns no text when both files have something in them, one when a single file needs filling
  // or when one text serves for both, and two when each file has its own story to tell.
  static constexpr auto made_both =
      windows_1251(u8"Программа создала в этой папке пустые файлы \"input.txt\" и \"list.txt\".");
  static constexpr auto both_empty =
      windows_1251(u8"Внимание: файлы \"input.txt\" и \"list.txt\" пусты.");
  static constexpr auto input_empty_list_blank =
      windows_1251(u8"Внимание: файл \"input.txt\" пуст, а в \"list.txt\" одни пустые строки.");
  static constexpr auto fill_both = windows_1251(
      u8" Вставьте в \"input.txt\" ваш текст, а в \"list.txt\" впишите пары замен, как сказано "
      u8"выше. Сохраните оба файла и запустите программу ещё раз.");
  static constexpr auto made_list =
      windows_1251(u8"Программа создала в этой папке пустой файл \"list.txt\".");
  static constexpr auto list_empty =
      windows_1251(u8"Внимание: файл \"list.txt\" пуст, заменять нечего");
  static constexpr auto list_blank =
      windows_1251(u8"Внимание: в файле \"list.txt\" одни пустые строки, заменять нечего");
  static constexpr auto fill_list = windows_1251(
      u8" Впишите в него пары замен, как сказано выше, сохраните файл и запустите программу "
      u8"ещё раз.");
  static constexpr auto made_input =
      windows_1251(u8"Программа создала в этой папке пустой файл \"input.txt\".");
  static constexpr auto input_empty =
      windows_1251(u8"Внимание: файл \"input.txt\" пуст, обрабатывать нечего");
  static constexpr auto fill_input =
      windows_1251(u8" Вставьте в него ваш текст, сохраните файл и запустите программу ещё раз.");
  // True for a list with nothing in it and also for one of blank lines only; the field `empty`
  // tells these two apart when the words are chosen.
  const bool list = report.list_mistakes.nothing_to_replace();
  const bool list_made = list && report.list_created;
  const bool input_made = report.input_empty && report.input_created;
  std::vector<std::string> told;
  // The common text is used only when neither file has a double with ".txt" twice, as it tells the
  // user to fill both files, and a user with such a double has the text already.
  if (list && report.input_empty && !report.list_named_twice_txt && !report.input_named_twice_txt) {
    // Both files have to be new for the words «создала». If just one of them was made in this run,
    // the text says that both are empty, which is true in either case.
    if (list_made && input_made)
      told.push_back(std::string(made_both) + std::string(fill_both));
    else
      told.push_back(std::string(report.list_mistakes.empty ? both_empty.view()
                                                            : input_empty_list_blank.view()) +
                     std::string(fill_both));
    return told;
  }
  if (list) {
    // Asked before list_made on purpose. When the user's list is called list.txt.txt, the program
    // may just have made an empty list.txt beside it, and the advice to rename helps more than the
    // advice to fill the new file.
    if (report.list_named_twice_txt)
      told.push_back(
          std::string(report.list_mistakes.empty ? list_empty.view() : list_blank.view()) +
          about_the_extension_twice("list.txt", *report.list_named_twice_txt, true));
    else if (list_made)
      told.push_back(std::string(made_list) + std::string(fill_list));
    else
      told.push_back(
          std::string(report.list_mistakes.empty ? list_empty.view() : list_blank.view()) + '.' +
          std::string(fill_list));
  }
  // Tells of input.txt in the same order of cases as for the list. It is reached with both files
  // empty as well, when one of them has a double, and then adds a second text.
  if (report.input_empty) {
    if (report.input_named_twice_txt)
      told.push_back(std::string(input_empty) +
                     about_the_extension_twice("input.txt", *report.input_named_twice_txt, false));
    else if (input_made)
      told.push_back(std::string(made_input) + std::string(fill_input));
    else
      told.push_back(std::string(input_empty) + '.' + std::string(fill_input));
  }
  return told;
}

// What Notepad calls an encoding in its «Кодировка» field, for the two it saves Russian in.
std::string_view notepad_name_of(text_encoding encoding) {
  // These are static because the function returns a view of them, and the view has to outlive the
  // call. An encoding with no name here gives an empty view, which describe_encodings takes as one
  // that Notepad cannot be told to save in.
  static constexpr auto ansi = windows_1251(u8"«ANSI»");
  static constexpr auto utf8 = windows_1251(u8"«UTF-8»");
  if (encoding == text_encoding::windows_1251) return ansi;
  if (encoding == text_encoding::utf8) return utf8;
  return {};
}

// Names both encodings and then picks one piece of advice by what Notepad can open and save. It is
// meant for encodings that encodings_differ has found to be different, since the words state that
// outright.
std::string describe_encodings(const pass_report& report) {
  static constexpr auto encodings_1 = windows_1251(u8"Внимание: \"list.txt\" в ");
  static constexpr auto encodings_2 = windows_1251(u8", а \"input.txt\" — в ");
  static constexpr auto encodings_3 = windows_1251(
      u8": русские буквы в них записаны по-разному, и заменяемые тексты с ними не найдутся.");
  static constexpr auto save_1 = windows_1251(u8" Сохраните \"");
  static constexpr auto save_2 = windows_1251(
      u8"\" в кодировке другого файла: откройте его в Блокноте, выберите «Файл» > «Сохранить "
      u8"как», в поле «Кодировка» выберите ");
  static constexpr auto save_3 = windows_1251(u8" и нажмите «Сохранить».");
  static constexpr auto save_both = windows_1251(u8" Сохраните оба файла в одной кодировке.");
  static constexpr auto type_anew = windows_1251(
      u8" Блокнот не читает кодировку \"list.txt\" (так сохраняет, например, командная "
      u8"строка): наберите список заново в Блокноте и сохраните его, выбрав в поле «Кодировка» ");
  static constexpr auto type_anew_end = windows_1251(u8".");
  static constexpr auto damaged = windows_1251(
      u8" Замены всё же были сделаны, и \"output.txt\", скорее всего, испорчен; \"input.txt\" "
      u8"не изменён.");
  std::string warning = std::string(encodings_1);
  warning += encoding_names[report.list_encoding];
  warning += encodings_2;
  warning += encoding_names[report.text_encoding_seen];
  warning += encodings_3;
  // Notepad opens a file in one of its own encodings, or one that may be the system's ANSI
  // code page, right; DOS and KOI8-R it shows as garbage, and saving that keeps the garbage.
  const auto notepad_reads = [](text_encoding encoding) {
    // one_byte has no name in Notepad's field but still counts as readable, as it may be the ANSI
    // code page. So a file in it can be the one to save again, though not the one whose encoding
    // is copied.
    return !notepad_name_of(encoding).empty() || encoding == text_encoding::one_byte;
  };
  // Four outcomes follow. A UTF-8 list with a Windows-1251 text: save the list as «ANSI». A UTF-8
  // list with a one_byte text: save input.txt as «UTF-8». A KOI8-R list with a UTF-8 text: type
  // the list anew. A UTF-8 list with a DOS text: neither file can be brought to the other this
  // way, so the advice is just to save both in one encoding.
  const std::string_view for_the_text = notepad_name_of(report.text_encoding_seen);
  const std::string_view for_the_list = notepad_name_of(report.list_encoding);
  // The list is the one to save again where Notepad can save it in the text's encoding.
  if (!for_the_text.empty() && notepad_reads(report.list_encoding))
    warning += std::string(save_1) + "list.txt" + std::string(save_2) + std::string(for_the_text) +
               std::string(save_3);
  else if (!for_the_list.empty() && notepad_reads(report.text_encoding_seen))
    warning += std::string(save_1) + "input.txt" + std::string(save_2) + std::string(for_the_list) +
               std::string(save_3);
  else if (!for_the_text.empty())
    warning += std::string(type_anew) + std::string(for_the_text) + std::string(type_anew_end);
  else
    warning += save_both;
  // Added when a pair with characters beyond ASCII was applied in spite of the difference: its
  // bytes were matched and written in the wrong encoding, so the result is probably spoiled. Pairs
  // of plain ASCII do not lead to this sentence.
  if (report.pair_beyond_ascii_applied) warning += damaged;
  return warning;
}

}  // namespace

// Joins what failed, the file's name, the cause and the step to take, in that order. A write
// refused for output.txt reads «Ошибка: не удалось открыть файл "output.txt" для записи: нет
// доступа.» and goes on with the step. The strings are allocated on the way, so this can throw
// std::bad_alloc; no_memory_to_start_with has the words for a start without memory.
std::string describe_working_file_failure(const working_file_failure& failure) {
  std::string message(failure_begins);
  message += what_failed(failure);
  message += " \"";
  message += failure.file_name;
  message += '"';
  message += operations_after_the_name[failure.operation];
  message += ": ";
  message += why_it_failed(failure);
  // When the list could not be read for some line, that line is worth knowing too.
  if (failure.line_number != 0 && failure.operation != working_file_operation::rewrite_line) {
    // Line number 0 stands for no line. A failed rewrite_line is kept out because what_failed has
    // already given the number, and the message would name the line twice.
    static constexpr auto on_line = windows_1251(u8" при обработке строки ");
    static constexpr auto of_input = windows_1251(u8" файла \"input.txt\"");
    message += on_line;
    message += number(failure.line_number);
    message += of_input;
  }
  message += '.';
  // Comes after the full stop as a sentence of its own, before the step, so that the user knows
  // the state of output.txt before starting again.
  if (failure.last_line_may_be_torn) {
    static constexpr auto torn =
        windows_1251(u8" Последняя строка в файле \"output.txt\" может быть оборвана на середине.");
    message += torn;
  }
  message += ' ';
  message += what_to_do(failure);
  // The window stays until ENTER, as after a run that went well.
  message += failure_ends;
  return message;
}

// The view is of a constant that lives as long as the program, so the caller may keep it, and
// asking for it allocates nothing.
std::string_view no_memory_to_start_with() {
  return no_memory_to_start;
}

// Gathers the warnings in three groups: files to fill, then what concerns the list by its line
// numbers, then the encodings. The result is empty when there are none, and
// tell_what_the_user_should_know then prints nothing at all.
std::string describe_what_the_user_should_know(const pass_report& report) {
  std::vector<std::string> warnings = about_files_to_fill(report);
  // The rest in the order of the lines of list.txt; what is said of the whole list first.
  struct at_a_line {
    std::size_t line;
    std::string text;
  };
  // The line is kept beside the text only for sorting; the number the user reads is already in the
  // words.
  std::vector<at_a_line> by_line;
  for (const list_mistake& mistake : report.list_mistakes.mistakes)
    by_line.push_back({mistake.line_number, describe_shape(mistake, report.list_encoding)});
  // The test is needed because both the line taken here and the wording read the first pair of the
  // vector.
  if (!report.pairs_replaced_once_each.empty())
    by_line.push_back(
        {report.pairs_replaced_once_each.front().line_number,
         describe_pairs_replaced_once_each(report.pairs_replaced_once_each, report.list_encoding)});
  // The first pairs left in another case one by one, the rest in one warning at the first of
  // them.
  const std::vector<pair_left_in_another_case>& in_another_case = report.pairs_left_in_another_case;
  // The texts and the pairs run side by side: text i is about pair i. With eight pairs there are
  // six texts, and the sixth, which covers the remaining three, takes the line of the sixth pair,
  // the first it names. A change to how that function groups the pairs would upset this match.
  std::vector<std::string> about_case = describe_pairs_left_in_another_case(report);
  for (std::size_t i = 0; i < about_case.size() && i < in_another_case.size(); ++i)
    by_line.push_back({in_another_case[i].line_number, std::move(about_case[i])});
  // A stable sort, so that warnings about the same line keep the order in which they were added:
  // mistakes of the list first, then pairs replaced once each, then pairs left in another case.
  std::stable_sort(
      by_line.begin(), by_line.end(),
      [](const at_a_line& one, const at_a_line& other) { return one.line < other.line; });
  for (at_a_line& warning : by_line) warnings.push_back(std::move(warning.text));
  if (encodings_differ(report.text_encoding_seen, report.list_encoding))
    warnings.push_back(describe_encodings(report));
  // After an empty line, one per line.
  std::string text;
  // Line feeds go before the warnings and not after them, so two warnings come out as an empty
  // line, the first, the second, with no line end after the last.
  for (const std::string& warning : warnings) text += '\n' + warning;
  if (!text.empty()) text.insert(0, 1, '\n');
  return text;
}

std::string describe_summary(const pass_report& report) {
  static constexpr auto replacements = windows_1251(u8"\n\nЗамен: ");
  static constexpr auto lines_changed = windows_1251(u8", изменено строк: ");
  static constexpr auto of = windows_1251(u8" из ");
  // A text or a list to fill is told as that: a count of nothing says nothing more.
  if (report.input_empty || report.list_mistakes.nothing_to_replace()) return "";
  // Gives, for example, «Замен: 12, изменено строк: 3 из 40.». The line feeds are at the front,
  // and show_summary joins the other reports right after the full stop, each of which begins with
  // a line feed of its own.
  return std::string(replacements) + number(report.replacements) + std::string(lines_changed) +
         number(report.lines_changed) + std::string(of) + number(report.lines) + ".";
}

std::string describe_pairs_never_applied(const pass_report& report) {
  static constexpr auto one = windows_1251(u8"\nНичего не заменила пара со строки ");
  static constexpr auto several = windows_1251(u8"\nНичего не заменили пары со строк ");
  static constexpr auto of_list = windows_1251(u8" файла \"list.txt\"");
  static constexpr auto and_more = windows_1251(u8" (и ещё ");
  static constexpr auto pairs_1 = windows_1251(u8" пара)");
  static constexpr auto pairs_2_to_4 = windows_1251(u8" пары)");
  static constexpr auto pairs_5_and_more = windows_1251(u8" пар)");
  // The first ten lines are named and the rest only counted: with 13 pairs the text names ten and
  // ends «(и ещё 3 пары).».
  constexpr std::size_t most_lines_named = 10;
  const std::vector<std::size_t>& lines = report.lines_of_pairs_never_applied;
  if (lines.empty()) return "";
  std::string text(lines.size() == 1 ? one.view() : several.view());
  for (std::size_t i = 0; i < lines.size() && i < most_lines_named; ++i)
    text += (i == 0 ? "" : ", ") + number(lines[i]);
  text += of_list;
  if (lines.size() > most_lines_named) {
    const std::size_t more = lines.size() - most_lines_named;
    // The noun follows the last digit, except that 11 to 14 take the form of 5 and more: 1 and 21
    // give «пара», 2 and 34 give «пары», while 5, 11, 12 and 112 give «пар». The last two digits
    // are needed to recognise that exception in larger numbers.
    const std::size_t last_two = more % 100, last = more % 10;
    text += std::string(and_more) + number(more);
    if (last == 1 && last_two != 11)
      text += pairs_1;
    else if (last >= 2 && last <= 4 && (last_two < 12 || last_two > 14))
      text += pairs_2_to_4;
    else
      text += pairs_5_and_more;
  }
  // The full stop is added here because it has to follow either the name of the file or the
  // closing bracket.
  return text + '.';
}

std::string describe_list_still_being_written(const pass_report& report) {
  static constexpr auto still_written = windows_1251(
      u8"\nФайл \"list.txt\" всё ещё записывала другая программа. Программа не стала ждать "
      u8"дольше и, начиная со строки ");
  static constexpr auto taken_as_it_was = windows_1251(
      u8" файла \"input.txt\", делала замены по списку в том виде, в каком он был тогда.");
  if (report.first_line_with_a_list_still_being_written == 0) return "";
  return std::string(still_written) + number(report.first_line_with_a_list_still_being_written) +
         std::string(taken_as_it_was);
}

std::string describe_files_held_for_a_while(const pass_report& report) {
  static constexpr auto file = windows_1251(u8"\nФайл ");
  static constexpr auto files = windows_1251(u8"\nФайлы ");
  static constexpr auto and_ = windows_1251(u8" и ");
  static constexpr auto was_held =
      windows_1251(u8" был занят другой программой, и пришлось подождать, пока он освободится.");
  static constexpr auto were_held =
      windows_1251(u8" были заняты другой программой, и пришлось подождать, пока они освободятся.");
  const std::vector<const char*>& held = report.files_held_for_a_while;
  if (held.empty()) return "";
  std::string text(held.size() == 1 ? file.view() : files.view());
  // One name stands alone, two are joined by «и», and with more the commas come first and «и»
  // stands before the last. The noun before the names and the verb after them are chosen by the
  // same count.
  for (std::size_t i = 0; i < held.size(); ++i) {
    if (i > 0) text += i + 1 == held.size() ? std::string(and_) : std::string(", ");
    text += '"' + std::string(held[i]) + '"';
  }
  return text + std::string(held.size() == 1 ? was_held.view() : were_held.view());
}

std::string describe_interruption(const pass_report& report) {
  static constexpr auto interrupted =
      windows_1251(u8"\n\nЗамена прервана. Строк в файле \"output.txt\": ");
  // Ends with a line feed, unlike the summary. The count is taken from report.lines.
  return std::string(interrupted) + number(report.lines) + ".\n";
}

std::string help_text(bool slash_question_mark_asks_for_help) {
  // clang-format off
  static constexpr auto what_the_program_does = windows_1251(
      u8"Программа переписывает текст из файла \"input.txt\" в файл \"output.txt\",\n"
      u8"заменяя в нём слова и фразы по списку замен из файла \"list.txt\".\n"
      u8"Все три файла она ищет в текущей папке — в той, из которой её запустили.\n"
      u8"Если \"input.txt\" или \"list.txt\" там нет, она создаёт его пустым;\n"
      u8"\"output.txt\" создаётся заново при каждом запуске.\n"
      u8"\n"
      u8"Аргументов программа не принимает: запустите её без них, и она расскажет,\n"
      u8"как составить список замен, и будет ждать нажатия ENTER.\n"
      u8"\n");
  // The explanations in these lines start in the same column, whichever of the two forms of the
  // help line is shown; the spaces have to be counted again when an option is added or renamed.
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
  // The caller decides whether /? is listed, so that the help names it only where the program
  // answers to it.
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
  // A copy, because the bytes that could break the line are overwritten with '?' one for one: an
  // argument of a, line feed, b is shown as a?b. The conversion to unsigned char matters where
  // char is signed: Russian letters, from C0 up in Windows-1251, would otherwise be negative,
  // count as less than 0x20 and be shown as question marks.
  std::string named(argument_in_windows_1251);
  // The message stays one line whatever the argument holds.
  for (char& byte : named)
    if (static_cast<unsigned char>(byte) < 0x20 || byte == '\x7F') byte = '?';
  return std::string(unknown) + named + std::string(no_arguments) + std::string(program_name) +
         " --help\n";
}

std::string describe_wait_for_a_held_file(const char* file_name) {
  static constexpr auto file = windows_1251(u8"Файл \"");
  static constexpr auto held =
      windows_1251(u8"\" занят другой программой. Закройте его там, программа ждёт…");
  // Has no line feed at either end, so the caller places it on the screen.
  return std::string(file) + file_name + std::string(held);
}

// Tells of pairs whose text also stands in the file in another letter case and was not replaced
// there. Returns at most six texts: one for each of the first five pairs, and one for the rest
// together. Their order is that of the report, on which describe_what_the_user_should_know relies.
std::vector<std::string> describe_pairs_left_in_another_case(const pass_report& report) {
  static constexpr auto pair_ = windows_1251(u8"пара ");
  static constexpr auto arrow = windows_1251(u8" → ");
  static constexpr auto left = windows_1251(u8" не заменила ");
  static constexpr auto capital_first = windows_1251(u8" с заглавной буквы ");
  static constexpr auto small_first = windows_1251(u8" со строчной буквы ");
  static constexpr auto capitals = windows_1251(u8" прописными ");
  static constexpr auto and_ = windows_1251(u8" и ");
  static constexpr auto of_the_first = windows_1251(u8" из первых ");
  static constexpr auto add_one = windows_1251(u8" Если их нужно заменить тоже, добавьте пару ");
  static constexpr auto add_two = windows_1251(u8" Если их нужно заменить тоже, добавьте пары ");
  static constexpr auto one_more = windows_1251(
      u8"эта пара тоже не заменила свой текст, написанный с другой первой буквой или "
      u8"прописными.");
  static constexpr auto more_pairs = windows_1251(
      u8"эти пары тоже не заменили свои тексты, написанные с другой первой буквой или "
      u8"прописными.");
  // A few pairs told in full fill a screen already; the rest are named by their lines.
  constexpr std::size_t most_pairs_told = 5;
  const std::vector<pair_left_in_another_case>& pairs = report.pairs_left_in_another_case;
  const auto shown = [&](const std::string& text) {
    return quoted_list_text(text, report.list_encoding);
  };
  std::vector<std::string> warnings;
  for (std::size_t i = 0; i < pairs.size() && i < most_pairs_told; ++i) {
    const pair_left_in_another_case& pair = pairs[i];
    std::string text = warning_about_lines(pair.line_number, {}) + std::string(pair_) +
                       shown(pair.search_text) + std::string(arrow) + shown(pair.replacement_text) +
                       std::string(left);
    // Collects the pairs worth adding to the list, already quoted and with their arrow, while the
    // sentence about what was left is being written; they are told in a second sentence after it.
    std::vector<std::string> to_add;
    for (std::size_t k = 0; k < pair.left.size(); ++k) {
      const text_left_in_another_case& each = pair.left[k];
      if (k > 0) text += and_;
      text += shown(each.text);
      // Says how the text found differs, so that the user need not compare it by eye: «Кот» с
      // заглавной буквы, «КОТ» прописными. A change other than the two of the first letter is told
      // as capitals throughout.
      text += each.change == letter_case_change::first_letter_capital ? capital_first.view()
              : each.change == letter_case_change::first_letter_small ? small_first.view()
                                                                      : capitals.view();
      text += on_lines(each.lines);
      // A replacement is not given for every text. Without one the text is still reported as left,
      // but no pair is suggested for it.
      if (each.replacement)
        to_add.push_back(shown(each.text) + std::string(arrow) + shown(*each.replacement));
    }
    // When only the beginning of the text was examined, the counts hold for that part alone, and
    // the sentence says so: «в 3 строках из первых 10 000».
    if (!report.every_line_looked_at_for_letter_case)
      text += std::string(of_the_first) + number(report.lines_looked_at_for_letter_case);
    text += '.';
    if (!to_add.empty()) {
      // The noun agrees with the number of pairs suggested, which can be smaller than the number
      // of texts left.
      text += to_add.size() == 1 ? add_one.view() : add_two.view();
      for (std::size_t k = 0; k < to_add.size(); ++k)
        text += (k == 0 ? "" : std::string(and_)) + to_add[k];
      text += '.';
    }
    warnings.push_back(text);
  }
  if (pairs.size() > most_pairs_told) {
    std::vector<std::size_t> more;
    // Starts one further on, because the first pair of the rest is handed over separately as the
    // first line. With eight pairs, the one at index 5 opens the warning and those at 6 and 7 go
    // into `more`.
    for (std::size_t i = most_pairs_told + 1; i < pairs.size(); ++i)
      more.push_back(pairs[i].line_number);
    // If exactly one pair was left over, `more` is empty and the sentence is in the singular. The
    // pairs are known here by their lines alone, without texts or suggestions.
    warnings.push_back(warning_about_lines(pairs[most_pairs_told].line_number, more) +
                       std::string(more.empty() ? one_more.view() : more_pairs.view()));
  }
  return warnings;
}
