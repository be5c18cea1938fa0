// The saves of list.txt on Windows, as its sharing rules tell them: a program that writes a
// file holds it open for writing for the length of the save, and an opening that does not
// share writing fails meanwhile. Windows applies the rule on every disk, and a file server
// applies it to its clients.
#include <windows.h>

#include <utility>

#include "list_save_watch.h"

namespace {

// For reading, while nobody writes: writers are kept out for the length of the reading, so
// that it cannot meet a save half way; an editor that begins its save then fails to open
// the file for that moment, as it would during an antivirus scan. Sharing deletion lets an
// editor rename list.txt away meanwhile; the reading goes on in the old file. (No file can
// be renamed over one that is open, whatever its sharing: the reading is kept short.)
owned_file open_keeping_writers_out(const std::wstring& list_file) {
  const HANDLE handle =
      CreateFileW(list_file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  return owned_file(reinterpret_cast<std::intptr_t>(handle));
}

class sharing_watch final : public list_save_watch {
 public:
  explicit sharing_watch(std::string list_file)
      : list_file_(std::move(list_file)), wide_list_file_(list_file_.begin(), list_file_.end()) {}

  owned_file open_the_list() override {
    writer_at_work_ = false;
    SetLastError(0);
    owned_file file = open_keeping_writers_out(wide_list_file_);
    if (file.is_open() || GetLastError() != ERROR_SHARING_VIOLATION) return file;
    // A program holds it for writing, or holds it without sharing anything (an antivirus
    // scan, a sync client): the first lets it be read as it is, and is a save at work; the
    // second fails this opening too, as busy.
    file = open_file_for_reading(list_file_.c_str());
    writer_at_work_ = file.is_open();
    return file;
  }

  list_save_state state_after_reading() override {
    return writer_at_work_ ? list_save_state::writer_at_work : list_save_state::finished;
  }

  // Never asked: a reading that keeps writers out is what the file holds.
  bool wait_for_word_of_a_change(wait_for_another_program&) override { return true; }

  // Windows tells nobody when a file is closed: the opening is tried again after each pause.
  bool wait_for_the_writer(wait_for_another_program& wait) override {
    while (wait.pause_unless_over()) {
      SetLastError(0);
      const owned_file file = open_keeping_writers_out(wide_list_file_);
      if (file.is_open() || GetLastError() != ERROR_SHARING_VIOLATION) return true;
    }
    return false;
  }

 private:
  std::string list_file_;
  // The name is plain ASCII.
  std::wstring wide_list_file_;
  bool writer_at_work_ = false;
};

}  // namespace

std::unique_ptr<list_save_watch> watch_the_saves_of(std::string list_file) {
  return std::make_unique<sharing_watch>(std::move(list_file));
}
