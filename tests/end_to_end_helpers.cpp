/*
 * Builds the exact text that end-to-end tests expect a program to print, and supplies tools for
 * watching that program through pipes, folder events and small mounted file systems. Expected
 * messages are composed in UTF-8 and pass through on_console_as_written and on_console, which
 * change them only when a Windows program is tested. An error message also gets the advice that
 * next_step_after picks by the ending of its cause. The pipe helpers work on non-blocking
 * descriptors, while the folder watch counts queued inotify events, so it must exist before the
 * action it is meant to notice.
 */
#include "end_to_end_helpers.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <utility>

// A line feed already preceded by a carriage return is left alone: "a\nb" becomes "a\r\nb", while
// "a\r\nb" stays as it is.
std::string with_carriage_returns(const std::string& text) {
  std::string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) result += '\r';
    result += text[i];
  }
  return result;
}

std::string on_console(const std::string& utf8_text) {
  if (!testing_a_windows_program()) return utf8_text;
  return with_carriage_returns(converted(utf8_text, "UTF-8", "CP866"));
}

// CP866 has no codes for these characters, so they are replaced while the text is still UTF-8,
// before on_console converts it. Each inner loop ends because no replacement contains the
// character it replaces.
std::string on_console_as_written(const std::string& utf8_text) {
  if (!testing_a_windows_program()) return utf8_text;
  const std::pair<std::string, std::string> plain_equivalents[] = {
      {"«", "\""}, {"»", "\""}, {"„", "\""},  {"“", "\""}, {"…", "..."},
      {"—", "-"},  {"–", "-"},  {"€", "EUR"}, {"→", "->"}};
  std::string text = utf8_text;
  for (const auto& [character, plain] : plain_equivalents)
    for (std::size_t at; (at = text.find(character)) != std::string::npos;)
      text.replace(at, character.size(), plain);
  return on_console(text);
}

// Unlike on_console, this changes line ends only and keeps the encoding of the text.
std::string as_written(const std::string& text) {
  return testing_a_windows_program() ? with_carriage_returns(text) : text;
}

// Causes are matched against the end of the message, so whatever precedes them, such as a file
// name, does not matter. The result starts with a space because it is appended straight after the
// cause.
std::string next_step_after(const std::string& what) {
  const std::string again = " и запустите программу снова.";
  const std::pair<std::string, std::string> steps[] = {
      {"такого файла нет.",
       "Проверьте, что файл лежит в папке с программой, и запустите её снова."},
      {"нет доступа.",
       "Скопируйте папку с программой туда, где у вас есть права на запись, например в "
       "«Документы», и запустите программу там."},
      {"под этим именем папка, а не файл.",
       "Переименуйте эту папку или перенесите её в другое место" + again},
      {"на диске не осталось места.", "Освободите место на диске" + again},
      {"ошибка чтения или записи на диске.",
       "Возможно, диск или флешка неисправны: скопируйте папку с программой на другой диск и "
       "запустите программу там."},
      {"файл стал слишком большим для этого диска.",
       "Разделите текст на несколько частей и обработайте их по очереди."},
      {"файл открыт в другой программе.",
       "Закройте его в той программе (например, в Word или Excel) и запустите эту программу "
       "снова."},
      {"не хватает памяти.", "Закройте другие программы и запустите эту снова."},
      {"слишком много открытых файлов.", "Закройте лишние программы и запустите эту снова."},
      {"\"list.txt\".", "Удалите \"output.txt\" (программа создаст его заново)" + again},
      {"\"input.txt\".", "Удалите \"output.txt\" (программа создаст его заново)" + again},
      {"открытая в этой же папке.", "Закройте окно другой копии" + again},
      {"результата в нём нет.", "Не трогайте \"output.txt\", пока идёт замена," + again},
      {"а не обычный файл).", "Удалите \"output.txt\"" + again},
      {"то, что обработано до неё, записано.", "Исправьте эту пару" + again},
      {"списки не больше 1 ГБ.",
       "Разделите список на части и обработайте текст с каждой из них по очереди."},
  };
  // The line of input.txt that a failure of the list came at stands after the cause.
  std::string cause_end = what;
  // "… нет доступа при обработке строки 5." becomes "… нет доступа.": the cut takes the final full
  // stop with it, and the table's causes end in one, so it is put back. A torn-line notice after
  // the line number is cut off here too.
  const std::size_t at_line = cause_end.rfind(" при обработке строки ");
  if (at_line != std::string::npos) cause_end = cause_end.substr(0, at_line) + ".";
  const std::string torn =
      " Последняя строка в файле \"output.txt\" может быть оборвана на середине.";
  // The notice follows the cause, so it has to go before endings are compared, or no cause would
  // match.
  if (cause_end.size() > torn.size() &&
      cause_end.compare(cause_end.size() - torn.size(), torn.size(), torn) == 0)
    cause_end.resize(cause_end.size() - torn.size());
  // The first matching row wins, so a cause that is itself the ending of another must stand after
  // the longer one.
  for (const auto& [cause, step] : steps)
    if (cause_end.size() >= cause.size() &&
        cause_end.compare(cause_end.size() - cause.size(), cause.size(), cause) == 0)
      return " " + step;
  const std::string not_read = "а программа её не читает.";
  if (what.size() >= not_read.size() &&
      what.compare(what.size() - not_read.size(), not_read.size(), not_read) == 0) {
    // The advice names the other file: when the message mentions "list.txt", the user is told to
    // save it in the encoding of "input.txt", and the other way round.
    const bool the_list = what.find("\"list.txt\"") != std::string::npos;
    return " Откройте его в Блокноте, выберите «Файл» > «Сохранить как», в поле «Кодировка» "
           "выберите ту же кодировку, в какой сохранён " +
           std::string(the_list ? "\"input.txt\"" : "\"list.txt\"") +
           " (если не знаете какая, выберите «UTF-8»), сохраните файл" + again;
  }
  // ADD_FAILURE marks the test as failed but lets it go on, so a new message without a row in the
  // table shows up here by its text.
  ADD_FAILURE() << "no next step known after: " << what;
  return "";
}

std::string error_on_screen(const std::string& what) {
  return on_console_as_written("\n\nОшибка: " + what + next_step_after(what) +
                               "\nНажмите ENTER, чтобы закрыть программу.");
}

// Two warnings A and B give "\n\nA\nB"; an empty list still gives one line feed.
std::string warnings_on_screen(const std::vector<std::string>& warnings) {
  std::string text = "\n";
  for (const std::string& warning : warnings) text += "\n" + warning;
  return on_console_as_written(text);
}

std::string list_warning(int line, const std::string& text) {
  return "Внимание: \"list.txt\", строка " + std::to_string(line) + ": " + text;
}

std::string pair_unapplied(const std::string& search, const std::string& replacement,
                           const std::string& times) {
  return "пара «" + search + "» → «" + replacement +
         "» не применена: список кончается сразу после неё, без пустой строки. Поставьте курсор "
         "в самый конец списка, нажмите ENTER " +
         times + " и сохраните файл.";
}

std::string search_text_unapplied(const std::string& search, const std::string& times) {
  return "заменяемый текст «" + search +
         "» остался без пары: после него нет заменяющей строки. Если этот текст нужно удалить, "
         "поставьте курсор в самый конец списка, нажмите ENTER " +
         times + " и сохраните файл.";
}

// Returns the reading end, which the caller must close, or -1 on failure. Opening with O_NONBLOCK
// returns at once though nobody writes yet; the flag is then cleared so that later reads wait for
// data.
int output_txt_as_a_fifo_read_by_the_test(const temporary_folder& folder) {
  const std::string path = folder.path_of("output.txt");
  if (mkfifo(path.c_str(), 0666) != 0) return -1;
  // Not left open in the program, which would then read its own output.
  const int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (reader >= 0) fcntl(reader, F_SETFL, fcntl(reader, F_GETFL) & ~O_NONBLOCK);
  return reader;
}

bool program_took_output_txt(running_program& program) {
  const std::string instructions = on_console(instructions_on_screen);
  // Equality, not a search, is required: any other text printed before the instructions makes this
  // false.
  return program.read_standard_output_until(instructions) == instructions;
}

// A pipe may accept only part of the bytes, so writing resumes from the count already written.
// ASSERT_GT returns from this function only, so the caller carries on after a failure.
void write_all(int descriptor, const std::string& bytes) {
  for (std::size_t written = 0; written < bytes.size();) {
    const ssize_t count = write(descriptor, bytes.data() + written, bytes.size() - written);
    ASSERT_GT(count, 0) << "a write to a pipe failed";
    written += count;
  }
}

// The condition also holds when the pipe closes before enough() is satisfied, so callers that need
// the data must check `into`. The descriptor stays non-blocking afterwards, and `into` may hold
// more than was asked for, since a read takes up to 65536 bytes.
bool read_pipe_until(int descriptor, std::string& into, const std::function<bool()>& enough) {
  fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) | O_NONBLOCK);
  bool closed = false;
  char buffer[65536];
  return wait_until([&] {
    while (!closed && !enough()) {
      const ssize_t count = read(descriptor, buffer, sizeof buffer);
      if (count <= 0) {
        // Zero means that every writer has closed the pipe; a negative count usually means that it
        // is empty for now, so the next attempt reads again.
        closed = count == 0;
        break;
      }
      into.append(buffer, count);
    }
    return closed || enough();
  });
}

bool read_pipe_until_closed(int descriptor, std::string& into) {
  return read_pipe_until(descriptor, into, [] { return false; });
}

int bytes_waiting_in_pipe(int descriptor) {
  // Stays -1 if the request fails, which keeps a failure distinct from an empty pipe.
  int count = -1;
  ioctl(descriptor, FIONREAD, &count);
  return count;
}

// IN_NONBLOCK is what lets the reading loop stop once the queue is empty instead of hanging.
folder_events_watch::folder_events_watch(const std::string& folder, std::uint32_t events)
    : descriptor_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
  if (descriptor_ < 0 || inotify_add_watch(descriptor_, folder.c_str(), events) < 0)
    throw std::runtime_error("inotify is not available");
}

folder_events_watch::~folder_events_watch() {
  close(descriptor_);
}

namespace {

// How many times it happened to `name` among the events waiting on `descriptor`, all of
// which are read.
int times_it_happened_to(int descriptor, const std::string& name) {
  int times = 0;
  alignas(inotify_event) char buffer[4096];
  for (ssize_t size; (size = read(descriptor, buffer, sizeof buffer)) > 0;) {
    for (ssize_t at = 0; at < size;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      // The name is padded with null bytes that len counts, so it is compared as a null-terminated
      // string. Events on the folder itself have a len of 0 and carry no name.
      if (event->len > 0 && std::string(event->name) == name) ++times;
      // Records vary in size: for "output.txt" the header takes 16 bytes and the padded name 16,
      // so the next record starts 32 bytes on.
      at += sizeof(inotify_event) + event->len;
    }
  }
  return times;
}

}  // namespace

// Asking empties the whole queue, so events for other names are lost to later questions as well.
bool folder_events_watch::happened_to_since_last_asked(const std::string& name) {
  return times_it_happened_to(descriptor_, name) > 0;
}

bool folder_events_watch::wait_for(const std::string& name) {
  return wait_for(name, 1);
}

// Events already queued count towards `times`. The one-minute deadline covers the whole wait, so
// events for other names wake the poll without extending it.
bool folder_events_watch::wait_for(const std::string& name, int times) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  for (int seen = times_it_happened_to(descriptor_, name); seen < times;
       seen += times_it_happened_to(descriptor_, name)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // This must come before poll, which would take a negative timeout as waiting forever.
    if (left.count() <= 0) return false;
    pollfd watched = {descriptor_, POLLIN, 0};
    poll(&watched, 1, static_cast<int>(left.count()));
  }
  return true;
}

// Each early return leaves the reason in why_not_ and the object unmounted. holder_ must be
// declared before mount_point_, whose initializer uses it.
mounted_file_system::mounted_file_system(kind what) : mount_point_(holder_.path_of("mount")) {
  if (geteuid() != 0) {
    why_not_ = "mounting a file system needs root";
    return;
  }
  std::filesystem::create_directory(mount_point_);
  std::string mount = "mount -t tmpfs -o size=1536k tmpfs '" + mount_point_ + "'";
  if (what == kind::ext2_image_with_times_in_seconds) {
    const std::string image = holder_.path_of("ext2.img");
    holder_.write("ext2.img", "");
    // The file must exist before it can be resized, hence the empty write; it then grows to 8 <<
    // 20 = 8388608 bytes. -F makes mkfs accept a regular file, and inodes of 128 bytes have no
    // room for fractions of a second.
    std::filesystem::resize_file(image, 8 << 20);
    if (std::system(("mkfs.ext2 -q -F -I 128 '" + image + "' >/dev/null 2>&1").c_str()) != 0) {
      why_not_ = "mkfs.ext2 could not make a file system";
      return;
    }
    mount = "mount -o loop '" + image + "' '" + mount_point_ + "'";
  }
  if (std::system((mount + " >/dev/null 2>&1").c_str()) != 0) {
    why_not_ = "the file system could not be mounted";
    return;
  }
  mounted_ = true;
}

// A busy file system refuses a plain umount, so the lazy form then detaches it at once. This runs
// before holder_ is destroyed, as members outlive the destructor's body.
mounted_file_system::~mounted_file_system() {
  if (!mounted_) return;
  if (std::system(("umount '" + mount_point_ + "' >/dev/null 2>&1").c_str()) != 0)
    std::system(("umount -l '" + mount_point_ + "' >/dev/null 2>&1").c_str());
}
