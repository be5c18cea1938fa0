// Warnings: what the program tells of a list or a text that will not do what the user meant,
// with the fix, and only where there is one to make.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "end_to_end_helpers.h"

namespace {

// Runs the program in temporary folders holding an input.txt and a list.txt, and compares the
// whole of its standard error, and its output.txt, with exact expected text. The functions and
// constants ahead of the tests build the Russian sentences, and the tests join them into complete
// warnings, so a change of wording in the program has to be repeated here. The larger tests are
// tables of rows that go through one loop, with a new folder for each row; two tests depend on the
// platform, one on a FIFO and one on the temporary folder of Windows. As standard error is
// compared as a whole, an extra, missing or reordered warning fails a test just as a wrong one
// does.
std::string missing_empty_line(const std::string& separator, int line) {
  // The number is that of the line to insert before, which is also the line the warning is about.
  // In the list кот, тигр, собака, волк, the third line holds собака where the separator belongs,
  // so both numbers are 3.
  return "«" + separator +
         "» стоит там, где должна быть пустая строка между парами. Похоже, выше пропущена пустая "
         "строка, и все пары отсюда до конца списка сдвинуты. Вставьте пустую строку перед строкой " +
         std::to_string(line) + ".";
}

std::string extra_empty_line(int line) {
  return "лишняя пустая строка на месте заменяемого текста: все пары отсюда до конца списка "
         "сдвинуты. Удалите строку " +
         std::to_string(line) + ".";
}

// Quotes the pair as well as the note, so that the user can find the place. The message must leave
// room for the note being intended, since the pair is still applied: with кошачьи as third line,
// кот still becomes тигр.
std::string note_in_separator(const std::string& search, const std::string& replacement,
                              const std::string& note) {
  return "третья строка пары «" + search + "» → «" + replacement + "» не пустая: «" + note +
         "». Программа её пропускает; если это заметка для себя, всё в порядке.";
}

// How to see full names comes first: with extensions hidden, Explorer shows the user's file
// under the working file's name.
std::string extension_twice(const std::string& name, const std::string& found,
                            const std::string& what) {
  // Begins with a comma because it continues a stem that has no full stop yet. `found` is spelled
  // as the file is on disk, such as Input.TXT.txt, while `name` is the name the program looks for,
  // so the two may differ in letter case as well as in the extension.
  return ", а рядом лежит файл \"" + found + "\" — наверное, это и есть ваш " + what +
         ": Windows скрывает расширения файлов, и к имени добавилось ещё одно \".txt\". Сначала "
         "включите показ полных имён: нажмите Win+R, введите control folders, нажмите ENTER и "
         "на вкладке «Вид» снимите флажок «Скрывать расширения для зарегистрированных типов "
         "файлов». Теперь видны оба файла; пустой \"" +
         name + "\" — тот, у которого размер 0 КБ. Удалите его, а \"" + found +
         "\" переименуйте в \"" + name + "\" и запустите программу снова.";
}

// Left without its full stop, because two endings can follow: a stop with the advice to fill the
// list, or the comma that opens extension_twice.
const std::string list_empty_stem = "Внимание: файл \"list.txt\" пуст, заменять нечего";
// Kept apart from the empty-list sentence because a list of nothing but empty lines ends with the
// same advice. The leading space separates it from the sentence before.
const std::string fill_the_list =
    " Впишите в него пары замен, как сказано выше, сохраните файл и запустите программу ещё "
    "раз.";
// Must stay below the two strings it joins: objects of one source file are initialised in the
// order of their definitions, and above them it would read strings not yet constructed.
const std::string list_empty = list_empty_stem + "." + fill_the_list;
const std::string input_empty_stem = "Внимание: файл \"input.txt\" пуст, обрабатывать нечего";

// Which file to save again, and in what, as Notepad names it: the list in the text's
// encoding where Notepad has it, else the text in the list's, else both in one.
std::string save_in(const std::string& file, const std::string& notepad_name) {
  // Advice for a file that Notepad can open properly and save again, so the text keeps its letters
  // and only the encoding changes. The leading space lets it follow the full stop in
  // encodings_warning.
  return " Сохраните \"" + file +
         "\" в кодировке другого файла: откройте его в Блокноте, выберите «Файл» > «Сохранить "
         "как», в поле «Кодировка» выберите «" +
         notepad_name + "» и нажмите «Сохранить».";
}
// Used where KOI8-R is the text's encoding and the list is in DOS or UTF-8, so neither file is
// singled out for saving again.
const std::string save_both = " Сохраните оба файла в одной кодировке.";
// Notepad shows a list in DOS or KOI8-R as garbage: it is typed anew there.
std::string type_anew_in(const std::string& notepad_name) {
  // Unlike save_in, this cannot advise opening and saving: letters already misread would be saved
  // misread. Hence the name to choose is given for a list typed from nothing.
  return " Блокнот не читает кодировку \"list.txt\" (так сохраняет, например, командная "
         "строка): наберите список заново в Блокноте и сохраните его, выбрав в поле «Кодировка» "
         "«" +
         notepad_name + "».";
}

// Joins the parts in a fixed order: which encodings differ, the advice, then the damage.
// `output_damaged` is for the rare case where bytes match in spite of the different encodings; by
// default the row expects that nothing was replaced and the last sentence is left out.
std::string encodings_warning(const std::string& list_in, const std::string& text_in,
                              const std::string& advice, bool output_damaged = false) {
  return "Внимание: \"list.txt\" в " + list_in + ", а \"input.txt\" — в " + text_in +
         ": русские буквы в них записаны по-разному, и заменяемые тексты с ними не найдутся." +
         advice +
         (output_damaged ? " Замены всё же были сделаны, и \"output.txt\", скорее всего, "
                           "испорчен; \"input.txt\" не изменён."
                         : "");
}

// These phrases stand after the Russian preposition в in encodings_warning, so they are in the
// case it governs and cannot be reused as bare names of encodings.
const std::string in_windows_1251 = "кодировке Windows-1251 (ANSI)";
const std::string in_dos = "кодировке DOS (866)";
const std::string in_koi8 = "кодировке KOI8-R";
const std::string in_utf8 = "кодировке UTF-8";
// Expected when the list has too few letters to tell the one-byte encodings apart, as in the row
// whose list holds nothing but ё and е.
const std::string in_one_byte = "одной из кодировок Windows-1251, DOS или KOI8-R";

// Takes UTF-8, as the literals here are written, and returns the bytes a DOS file would hold. It
// has the same signature as windows_1251 and in_koi8_r, so that a table can keep any of them as a
// function pointer.
std::string in_866(const std::string& utf8) {
  return converted(utf8, "UTF-8", "CP866");
}
std::string in_koi8_r(const std::string& utf8) {
  return converted(utf8, "UTF-8", "KOI8-R");
}

// Lists as people write them, beside their texts: each run gets exactly the warnings that lead
// to the right fix, in the order of the lines of list.txt, and none where all is well.
TEST(end_to_end, realistic_lists_and_texts_get_the_warnings_that_lead_to_the_fix) {
  // One row is one run. `what` names the row in a failure message, and `beside` has a default so
  // that rows without extra files can leave it out.
  struct case_row {
    const char* what;
    std::string input;
    // Raw bytes of the file in whatever encoding the row is about. Where a hexadecimal escape is
    // followed by a character that is also a hexadecimal digit, the literal is split, as between
    // \xBF and cat; unsplit, the escape would swallow the letters c and a.
    std::string list;
    std::string expected_output;
    // In the order expected on the screen. An empty vector demands that standard error is empty,
    // which makes the correct lists as much a test as the faulty ones.
    std::vector<std::string> expected_warnings;
    // Other files in the folder: a name and what it holds.
    std::vector<std::pair<std::string, std::string>> beside = {};
  };
  // Holds Кот, СОБАКА and мышь in exactly the letter case of the list, so that the list applies in
  // full and leaves no reason for a warning about capitals.
  const std::string story =
      "Кот сидел на окне и смотрел во двор, где бегала СОБАКА.\n"
      "А мышь тихо сидела в норе и ждала, когда все уснут.\n";
  const std::string story_rewritten =
      "Тигр сидел на окне и смотрел во двор, где бегала ВОЛК.\n"
      "А крыса тихо сидела в норе и ждала, когда все уснут.\n";
  // Ends its lines with CR LF while the story ends them with LF, so the rows that use both also
  // show that the two files need not agree in this.
  const std::string list = "Кот\r\nТигр\r\n\r\nСОБАКА\r\nВОЛК\r\n\r\nмышь\r\nкрыса\r\n\r\n";
  // The escaped byte cannot stand alone in UTF-8, where it may only continue a character. The
  // space after it ends the escape; a 5 directly behind it would be read as part of the number.
  std::string chapter = "Глава 1 \xB9 5\n";
  // Copied while it is only the heading, so the stray byte is expected in the output unchanged.
  std::string chapter_rewritten = chapter;
  // Fifty lines of valid UTF-8 outweigh the one bad byte: the text must still be taken for UTF-8,
  // with Кот replaced in all fifty and no warning about encodings.
  for (int line = 0; line < 50; ++line) {
    chapter += "Кот сидел на окне.\n";
    chapter_rewritten += "Пёс сидел на окне.\n";
  }
  // 1,048,576 characters as the replacement of a pair that is not applied. The warning has to cut
  // it to 60 characters and an ellipsis instead of filling the console.
  const std::string megabyte(1 << 20, 'x');
  // Expected outputs follow from reading the list by threes, mistakes included. With the empty
  // line missing, the triples are кот, тигр, собака; then волк, empty, мышь; then крыса, empty and
  // no third line. So кот becomes тигр, волк is deleted and крыса stays. In the row with ab and
  // ba, 300 letters a before 300 letters b would need 300 × 300 = 90,000 swaps to come to rest, so
  // one swap is expected there; the short line ab is finished by one swap and is not counted in
  // the warning.
  const case_row rows[] = {
      {"a correct list", story, list, story_rewritten, {}},
      {"a missing empty line: the shift alone, and where to mend it",
       "кот, собака и мышь; тигр, волк и крыса.\r\n",
       "кот\r\nтигр\r\nсобака\r\nволк\r\n\r\nмышь\r\nкрыса\r\n\r\n",
       "тигр, собака и мышь; тигр,  и крыса.\r\n",
       {list_warning(3, missing_empty_line("собака", 3))}},
      {"the last line without a line end, as Notepad saves it",
       "кот\r\n",
       "кот\r\nтигр",
       "кот\r\n",
       {list_warning(1, pair_unapplied("кот", "тигр", "два раза"))}},
      {"a search line alone at the end, which Notepad shows as a pair that deletes",
       "кот и слово\r\n",
       "кот\r\nтигр\r\n\r\nслово\r\n",
       "тигр и слово\r\n",
       {list_warning(4, search_text_unapplied("слово", "два раза"))}},
      {"a pair that deletes, without its separator",
       "кот и слово\r\n",
       "слово\r\n\r\n",
       "кот и слово\r\n",
       {list_warning(1, pair_unapplied("слово", "", "один раз"))}},
      {"two empty lines between some pairs",
       "кот и пёс, мышь\n",
       "кот\nтигр\n\n\nпёс\nволк\n\nмышь\nкрыса\n\n",
       "тигр и пёс, мышь\n",
       {list_warning(4, extra_empty_line(4))}},
      {"a note in a separator",
       "кот и пёс\n",
       "кот\nтигр\nкошачьи\nпёс\nволк\n\n",
       "тигр и волк\n",
       {list_warning(3, note_in_separator("кот", "тигр", "кошачьи"))}},
      {"an empty list", "кот\n", "", "кот\n", {list_empty}},
      {"empty lines only",
       "кот\n",
       "\r\n\r\n\r\n\r\n",
       "кот\n",
       {"Внимание: в файле \"list.txt\" одни пустые строки, заменять нечего." + fill_the_list}},
      {"the list saved as list.txt.txt",
       "кот\n",
       "",
       "кот\n",
       {list_empty_stem + extension_twice("list.txt", "list.txt.txt", "список")},
       {{"list.txt.txt", "кот\r\nпёс\r\n\r\n"}}},
      {"the text saved as Input.TXT.txt",
       "",
       "кот\nпёс\n\n",
       "",
       {input_empty_stem + extension_twice("input.txt", "Input.TXT.txt", "текст")},
       {{"Input.TXT.txt", "кот\r\n"}}},
      {"a list of ASCII saved as UTF-8, beside a Windows-1251 text",
       windows_1251("кот cat\n"),
       "\xEF\xBB\xBF"
       "cat\r\ndog\r\n\r\n",
       windows_1251("кот dog\n"),
       {}},
      {"a UTF-8 text with a stray byte", chapter, "Кот\nПёс\n\n", chapter_rewritten, {}},
      {"DOS beside DOS", in_866(story), in_866(list), in_866(story_rewritten), {}},
      {"KOI8-R beside KOI8-R", in_koi8_r(story), in_koi8_r(list), in_koi8_r(story_rewritten), {}},
      {"Windows-1251 beside Windows-1251",
       windows_1251(story),
       windows_1251(list),
       windows_1251(story_rewritten),
       {}},
      {"a list typed in cmd.exe beside a Windows-1251 text",
       windows_1251(story),
       in_866("кот\r\nпёс\r\n\r\nмышь\r\nкрыса\r\n\r\n"),
       windows_1251(story),
       {encodings_warning(in_dos, in_windows_1251, type_anew_in("ANSI"))}},
      {"KOI8-R beside Windows-1251",
       windows_1251(story),
       in_koi8_r(list),
       windows_1251(story),
       {encodings_warning(in_koi8, in_windows_1251, type_anew_in("ANSI"))}},
      {"DOS beside KOI8-R",
       in_koi8_r(story),
       in_866(list),
       in_koi8_r(story),
       {encodings_warning(in_dos, in_koi8, save_both)}},
      {"UTF-8 beside Windows-1251",
       windows_1251(story),
       list,
       windows_1251(story),
       {encodings_warning(in_utf8, in_windows_1251, save_in("list.txt", "ANSI"))}},
      {"UTF-8 beside KOI8-R: Notepad reads neither the other way",
       in_koi8_r(story),
       list,
       in_koi8_r(story),
       {encodings_warning(in_utf8, in_koi8, save_both)}},
      {"DOS beside UTF-8: the list typed anew",
       story,
       in_866(list),
       story,
       {encodings_warning(in_dos, in_utf8, type_anew_in("UTF-8"))}},
      {"Windows-1251 beside UTF-8",
       story,
       windows_1251(list),
       story,
       {encodings_warning(in_windows_1251, in_utf8, save_in("list.txt", "UTF-8"))}},
      // 0xB8, ё in Windows-1251, is the second byte of и in UTF-8.
      {"ё -> е in Windows-1251 beside UTF-8: a match, and a damaged output",
       "Кошки и собаки\n",
       windows_1251("ё\nе\n\n"),
       "Кошк\xD0\xE5 \xD0\xE5 собак\xD0\xE5\n",
       {encodings_warning(in_one_byte, in_utf8, save_in("list.txt", "UTF-8"), true)}},
      {"a last pair a megabyte long",
       "x\n",
       "x\ny\n\nq\n" + megabyte,
       "y\n",
       {list_warning(4, pair_unapplied("q", std::string(60, 'x') + "…", "два раза"))}},
      {"a last pair that would clear the screen and colour it",
       "x\n",
       "q\n\x1B[2J\x1B[H\x1B[31m OK",
       "x\n",
       {list_warning(1, pair_unapplied("q", "\\x1B[2J\\x1B[H\\x1B[31m OK", "два раза"))}},
      // One whose replacement holds its search text does what was meant, and is not told.
      {"pairs applied each occurrence once: one that holds its search text, one that would "
       "sort a long line",
       "кот и кот\n" + std::string(300, 'a') + std::string(300, 'b') + "\nab\n",
       "кот\nкотик\n\nab\nba\n\n",
       "котик и котик\n" + std::string(299, 'a') + "ba" + std::string(299, 'b') + "\nba\n",
       {list_warning(4,
                     "пара «ab» → «ba» снова и снова создавала свой же заменяемый текст, поэтому "
                     "в 1 строке она заменила каждое найденное место только один раз, и этот "
                     "текст там мог остаться.")}},
      {"pairs whose replacement holds their search text, as meant",
       "Сидоров и кот\n",
       "Сидоров\nСидорова\n\nкот\nкотик\n\nИван\nИван Петрович\n\n",
       "Сидорова и котик\n",
       {}},
      {"pairs of the same texts among spelling fixes, told in one line, before a later "
       "warning",
       "извените, компания\n",
       "извените\nизвините\n\nкомпания\nкомпания\n\nфирма\nфирма\n\nx\ny",
       "извините, компания\n",
       {"Внимание: \"list.txt\", строки 4 и 7: тексты одинаковы, пары ничего не меняют.",
        list_warning(10, pair_unapplied("x", "y", "два раза"))}},
      {"a space left after a search text glues words",
       "Иванов Иван и Иванов Пётр\n",
       "Иванов \nПетров\n\nИван\nИоанн\n\n",
       "ПетровИоанн и ПетровПётр\n",
       {list_warning(1,
                     "в конце строки стоит пробел, а в другом тексте пары его нет: «Иванов » → "
                     "«Петров». После замены слова склеятся. Если он попал туда случайно, "
                     "удалите его.")}},
      {"two empty lines between every pair",
       "Уважаемый господин\n",
       "Уважаемый\nУважаемая\n\n\nгосподин\nгоспожа\n\n\n",
       "Уважаемая господин\n",
       {"Внимание: файл \"list.txt\" записан с двумя пустыми строками между парами, а программа "
        "читает его по три строки, и пары перепутались. Оставьте между парами по одной пустой "
        "строке."}},
      {"a note in every third line, with every pair at work: a note, not a shape",
       "Иванов из ООО Лютик\n",
       "Иванов\nПетров\nфамилия\nООО Лютик\nООО Ромашка\nфирма\n",
       "Петров из ООО Ромашка\n",
       {list_warning(3, note_in_separator("Иванов", "Петров", "фамилия"))}},
      {"quotes and what Windows-1251 has beyond letters",
       "x\n",
       "\"\n«ёлка» — №\xC2\xA0"
       "5, їжак\n",
       "x\n",
       {list_warning(1,
                     "пара «\"» → „«ёлка» — №\u00A05, їжак“ не применена: список кончается "
                     "сразу после неё, без пустой строки. Поставьте курсор в самый конец "
                     "списка, нажмите ENTER один раз и сохраните файл.")}},
  };
  // The folder is made inside the loop, so no row can pass on an output.txt left by the row before
  // it.
  for (const case_row& row : rows) {
    SCOPED_TRACE(row.what);
    temporary_folder folder;
    folder.write("input.txt", row.input);
    folder.write("list.txt", row.list);
    // Written before the program starts, since the warning about a doubled extension depends on
    // finding such a file beside the empty one.
    for (const auto& [name, bytes] : row.beside) folder.write(name, bytes);
    const program_result result = run_program(folder.path());
    // A warning is not a failure: even the rows where nothing could be replaced expect status 0
    // and the complete dialogue.
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.standard_output, on_console(whole_dialogue));
    EXPECT_EQ(result.standard_error,
              row.expected_warnings.empty() ? "" : warnings_on_screen(row.expected_warnings));
    EXPECT_EQ(folder.read("output.txt"), as_written(row.expected_output));
    // Compared byte for byte, because the program must leave the user's text alone; the warning
    // about a damaged output even promises so.
    EXPECT_EQ(folder.read("input.txt"), row.input);
  }
}

// The common start of the warnings about a list as a whole, which name no line in front, unlike
// those built with list_warning.
std::string about_the_list(const std::string& text) {
  return "Внимание: файл \"list.txt\" " + text;
}

// Lists written in another shape than triples, as people write them who skimmed the
// instructions: the shape is told with its fix, alone, and never as a note that is fine.
TEST(end_to_end, a_list_of_another_shape_is_told_as_that_shape) {
  // Holds a single warning where the first table holds a vector: a list of a wrong shape is to get
  // one message, however many pairs are mixed up.
  struct case_row {
    const char* what;
    std::string input;
    std::string list;
    std::string expected_output;
    std::string expected_warning;
  };
  // Starts with a full stop because it closes the sentence that ends with the example pair. The
  // rows with =, with -> and with a tab share it, as the fix does not depend on the sign.
  const std::string one_pair_a_line =
      ". Программа так его не поймёт: заменяемый текст пишется в одной строке, заменяющий — в "
      "следующей, а после пары оставляется пустая строка.";
  const case_row rows[] = {
      {"one word a line, without empty lines", "кот и пёс, волк и сад.\n",
       "кот\nтигр\nпёс\nволк\nмышь\nкрыса\nсыр\nхлеб\nдом\nсад\nлес\nполе\n",
       "тигр и пёс, мышь и лес.\n",
       about_the_list("записан без пустых строк между парами, а программа читает его по три "
                      "строки: заменяемый текст, заменяющий и пустую строку. Поэтому пары "
                      "перепутались. Вставьте пустую строку после каждой пары.")},
      {"double-spaced, as pasted from a word processor", "кот и пёс\n",
       "кот\n\nтигр\n\nпёс\n\nволк\n\n", " и пёс\n",
       about_the_list("записан с пустой строкой после каждой строки, и пары перепутались: "
                      "заменяемый и заменяющий тексты должны стоять подряд, а пустая строка — "
                      "только после пары. Удалите пустые строки между заменяемым и заменяющим "
                      "текстом.")},
      {"one pair a line with =", "кот и пёс\n", "кот = тигр\r\nпёс = волк\r\nмышь = крыса\r\n",
       "кот и пёс\n",
       about_the_list("записан по паре в строке, через \"=\" (строка 1: «кот » → « тигр»)" +
                      one_pair_a_line)},
      {"one pair a line with ->", "кот и пёс\n", "кот->тигр\nпёс->волк\nмышь->крыса\n",
       "кот и пёс\n",
       about_the_list("записан по паре в строке, через \"->\" (строка 1: «кот» → «тигр»)" +
                      one_pair_a_line)},
      {"one pair a line with a tab, under a heading", "кот и пёс\n",
       "Мои замены\nкот\tтигр\nпёс\tволк\nмышь\tкрыса\n", "кот и пёс\n",
       about_the_list("записан по паре в строке, через табуляцию (строка 2: «кот» → «тигр»)" +
                      one_pair_a_line)},
      // Two rows are that shape too: read as the instructions ask, after one more ENTER, they
      // would be one pair that replaces the whole first row by the second.
      {"two rows pasted from a spreadsheet", "кот и пёс\n", "кот\tтигр\r\nпёс\tволк\r\n",
       "кот и пёс\n",
       about_the_list("записан по паре в строке, через табуляцию (строка 1: «кот» → «тигр»)" +
                      one_pair_a_line)},
      {"two lines with =, the last without a line end", "кот и пёс\n", "кот=тигр\nпёс=волк",
       "кот и пёс\n",
       about_the_list("записан по паре в строке, через \"=\" (строка 1: «кот» → «тигр»)" +
                      one_pair_a_line)},
      {"lines that end in CR alone", "кот и пёс\n", "кот\rтигр\r\rпёс\rволк\r\r", "кот и пёс\n",
       about_the_list("сохранён так, что программа не видит в нём переходов на новую строку "
                      "(так сохраняют некоторые старые программы и веб-формы), и весь список для "
                      "неё — одна строка. Скопируйте весь список в новый файл Блокнота и "
                      "сохраните его вместо прежнего \"list.txt\".")},
  };
  for (const case_row& row : rows) {
    SCOPED_TRACE(row.what);
    temporary_folder folder;
    folder.write("input.txt", row.input);
    folder.write("list.txt", row.list);
    const program_result result = run_program(folder.path());
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.standard_output, on_console(whole_dialogue));
    // The one warning must be the entire standard error, so a message about a single pair or a
    // note in a separator, added to it, would fail the row.
    EXPECT_EQ(result.standard_error, warnings_on_screen({row.expected_warning}));
    EXPECT_EQ(folder.read("output.txt"), as_written(row.expected_output));
  }
}

// What the user is told is about the list that rewrote the last lines: a mistake mended
// during the pass is not told. input.txt is a FIFO fed a line at a time, and the list is
// mended once the first line's output is there.
// Against the Linux program only: a Windows program does not read a FIFO.
TEST(end_to_end_linux_only, a_list_mended_during_the_pass_is_not_warned_about) {
  temporary_folder folder;
  ASSERT_EQ(mkfifo(folder.path_of("input.txt").c_str(), 0666), 0);
  // The second pair has neither a line end nor a separator, so at this point пёс is not replaced
  // and a warning would be due if the run ended now.
  folder.write("list.txt", "кот\nтигр\n\nпёс\nволк");
  // Has to start before the FIFO is opened below: opening a FIFO for writing only waits until
  // someone has it open for reading, and that reader is the program.
  running_program program(program_command(), folder.path(), {});
  const int text = open(folder.path_of("input.txt").c_str(), O_WRONLY);
  ASSERT_GE(text, 0);
  write_all(text, "кот и пёс\n");
  // Proves that the first line was handled with the unmended list. Without this wait the list
  // could be replaced before the program had used it, and the test would show nothing about
  // mending during the pass.
  ASSERT_TRUE(wait_until([&] { return folder.read("output.txt") == "тигр и пёс\n"; }))
      << folder.read("output.txt");
  // The missing line end after the last pair, added as the warning would have advised.
  folder.write("list.new", "кот\nтигр\n\nпёс\nволк\n\n");
  // Written under another name and renamed over the old list, which replaces it in one step.
  // Writing list.txt in place could let the program read it half finished.
  std::filesystem::rename(folder.path_of("list.new"), folder.path_of("list.txt"));
  write_all(text, "кот и пёс\n");
  // Closing the only writing end gives the program its end of file; while it stays open, the
  // program would go on waiting for more text and finish() for the program.
  close(text);
  const program_result result = program.finish();
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.standard_error, "");
  // The same input line comes out in two ways, пёс kept and then волк, which shows that the old
  // list served the first line and the mended list the second.
  EXPECT_EQ(folder.read("output.txt"), "тигр и пёс\nтигр и волк\n");
}

// Explorer starts a program from inside a zip in a copy it unpacked into a folder of its own
// in the user's temporary folder.
// Against the Windows program only: a Windows file manager's habit.
TEST(end_to_end_windows_only,
     a_run_in_the_temporary_folder_of_windows_says_it_seems_started_from_an_archive) {
  // The folder is asked of a helper run on the Windows side, since the test itself cannot know
  // where Windows keeps it.
  const program_result temporary = run_command(windows_helper_command({"temporary-folder"}), "/");
  ASSERT_EQ(temporary.exit_status, 0) << temporary.standard_output;
  std::string temporary_folder_path = temporary.standard_output;
  // Takes off line ends and slashes together, in whatever order they stand: a path ending in a
  // slash, CR and LF loses all three. The test for emptiness comes first because back() of an
  // empty string is undefined.
  while (!temporary_folder_path.empty() &&
         std::string("\r\n/").find(temporary_folder_path.back()) != std::string::npos)
    temporary_folder_path.pop_back();
  const temporary_folder unpacked(temporary_folder_path);
  unpacked.write("input.txt", "кот\n");
  unpacked.write("list.txt", "кот\nпёс\n\n");
  const program_result result = run_program(unpacked.path());
  EXPECT_EQ(result.exit_status, 0);
  // Compared through on_console directly, as this notice has a shape of its own: two lines and an
  // empty one after them. The list is correct, so nothing may follow it.
  EXPECT_EQ(result.standard_error,
            on_console("Внимание: похоже, программа запущена прямо из архива.\n"
                       "Распакуйте архив в обычную папку и запустите программу оттуда.\n\n"));
  // Everything else goes on as in any folder.
  EXPECT_EQ(result.standard_output, on_console(whole_dialogue));
  EXPECT_EQ(unpacked.read("output.txt"), as_written("пёс\n"));
}

// A list of spelling fixes in small letters leaves every sentence that begins with one of
// its words: told with the pair that would mend it, in each encoding the program reads.
TEST(end_to_end,
     a_search_text_left_with_a_capital_first_letter_or_in_capitals_is_told_with_its_fix) {
  struct case_row {
    const char* what;
    // A plain function pointer is enough, because the lambda for UTF-8 captures nothing and
    // converts to one.
    std::string (*in_encoding)(const std::string&);
  };
  std::string text, rewritten;
  for (int line = 1; line <= 200; ++line) {
    const bool capital = line % 10 == 3 || line == 200;
    text += std::string(capital ? "Извените" : "Мы извените") + ", что так вышло, Москва.\n";
    // In the capital lines the misspelling stays, yet Москва is still replaced: a pair that misses
    // its word must not keep the other pair from the same line.
    rewritten +=
        std::string(capital ? "Извените" : "Мы извините") + ", что так вышло, Петербург.\n";
  }
  // The one line in capitals, counted apart from the 21 because it needs another pair to mend it.
  text += "ИЗВЕНИТЕ!\n";
  rewritten += "ИЗВЕНИТЕ!\n";
  const std::string list = "извените\nизвините\n\nМосква\nПетербург\n\n";
  // One text serves all four encodings, since the words are expected on the console alike however
  // the files store them. The proposed replacements take over the letter case of what was found:
  // «Извините» for the first, «ИЗВИНИТЕ» for the second. Москва gets no hint, as no other spelling
  // of it is in the text.
  const std::string warning = list_warning(
      1,
      "пара «извените» → «извините» не заменила «Извените» с заглавной буквы в 21 строке и "
      "«ИЗВЕНИТЕ» прописными в 1 строке. Если их нужно заменить тоже, добавьте пары «Извените» → "
      "«Извините» и «ИЗВЕНИТЕ» → «ИЗВИНИТЕ».");
  const case_row rows[] = {
      {"UTF-8", [](const std::string& utf8) { return utf8; }},
      {"Windows-1251", windows_1251},
      {"DOS 866", in_866},
      {"KOI8-R", in_koi8_r},
  };
  for (const case_row& row : rows) {
    SCOPED_TRACE(row.what);
    temporary_folder folder;
    folder.write("input.txt", row.in_encoding(text));
    folder.write("list.txt", row.in_encoding(list));
    const program_result result = run_program(folder.path());
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.standard_output, on_console(whole_dialogue));
    EXPECT_EQ(result.standard_error, warnings_on_screen({warning}));
    // The output is expected in the encoding of the input, not turned into UTF-8.
    EXPECT_EQ(folder.read("output.txt"), as_written(row.in_encoding(rewritten)));
  }
}

// The hint is short where many pairs have one, says how much of a long text it looked at, and
// is not given where the list already deals with the word or the pairs wrote it.
TEST(end_to_end, letter_case_hints_stay_short_and_come_only_where_there_is_a_fix) {
  struct case_row {
    const char* what;
    std::string input;
    std::string list;
    std::vector<std::string> expected_warnings;
  };
  const std::pair<std::string, std::string> words[] = {
      {"кот", "Кот"}, {"пёс", "Пёс"}, {"дом", "Дом"}, {"лес", "Лес"},
      {"сад", "Сад"}, {"мир", "Мир"}, {"час", "Час"}};
  std::string seven_pairs, seven_words;
  std::vector<std::string> seven_warnings;
  for (std::size_t i = 0; i < 7; ++i) {
    const auto& [word, capital] = words[i];
    seven_pairs += word + "\nслово\n\n";
    // All seven words go into a single line of text, hence the count of 1 in each hint.
    seven_words += capital + " ";
    if (i < 5)
      seven_warnings.push_back(list_warning(
          static_cast<int>(3 * i + 1), "пара «" + word + "» → «слово» не заменила «" + capital +
                                           "» с заглавной буквы в 1 строке. Если их "
                                           "нужно заменить тоже, добавьте пару «" +
                                           capital + "» → «Слово»."));
  }
  seven_warnings.push_back(
      "Внимание: \"list.txt\", строки 16 и 19: эти пары тоже не заменили свои тексты, написанные "
      "с другой первой буквой или прописными.");
  // The first megabyte of output.txt is looked at: so many of its lines as written here.
  const std::string long_line = "Извените, это длинная строка текста.\n";
  // Filled to at least 1,100,000 bytes, so that it surely passes the 1,048,576 bytes looked at and
  // the warning has to say how far it counted.
  std::string long_text;
  while (long_text.size() < 1100000) long_text += long_line;
  // Counts from 10 000 on have their thousands apart by a no-break space.
  std::string lines_in_a_megabyte = std::to_string((1 << 20) / as_written(long_line).size());
  // Five digits or more get one separator, three places from the end. At 67 bytes a line a
  // megabyte holds 15,650 whole lines, so 15650 is split after 15; the division drops the line cut
  // by the limit.
  if (lines_in_a_megabyte.size() > 4)
    lines_in_a_megabyte.insert(lines_in_a_megabyte.size() - 3, "\u00A0");
  // In the rows without a warning the capitals are there, but a hint would mislead: Извените has a
  // pair of its own, КОТ comes from the replacement [КОТ], and ИЗВЕНИТЕ and РАН are followed by
  // more letters in ИЗВЕНИТЕЛЬНО and РАНХиГС, so they are not the listed words.
  const case_row rows[] = {
      {"seven pairs with a hint", seven_words + "\n", seven_pairs, seven_warnings},
      {"a text longer than a megabyte",
       long_text,
       "извените\nизвините\n\n",
       {list_warning(1, "пара «извените» → «извините» не заменила «Извените» с заглавной буквы в " +
                            lines_in_a_megabyte + " строках из первых " + lines_in_a_megabyte +
                            ". Если их нужно заменить тоже, добавьте "
                            "пару «Извените» → «Извините».")}},
      {"the word with a capital is a pair of its own",
       "Извените!\nизвените\n",
       "извените\nизвините\n\nИзвените\nПростите\n\n",
       {}},
      {"the pairs wrote it", "кот\n", "кот\n[КОТ]\n\n", {}},
      {"a part of a longer word, capitals that go on into an abbreviation",
       "Переизвените, ИЗВЕНИТЕЛЬНО, РАНХиГС.\n",
       "извените\nизвините\n\nран\nрана\n\n",
       {}},
  };
  // Only the exit status and the warnings are compared in this loop; what the pairs do to the text
  // is left to the tests above.
  for (const case_row& row : rows) {
    SCOPED_TRACE(row.what);
    temporary_folder folder;
    folder.write("input.txt", row.input);
    folder.write("list.txt", row.list);
    const program_result result = run_program(folder.path());
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.standard_error,
              row.expected_warnings.empty() ? "" : warnings_on_screen(row.expected_warnings));
  }
}

}  // namespace
