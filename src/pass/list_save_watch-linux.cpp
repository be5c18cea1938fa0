// The saves of list.txt on Linux, as inotify tells them: one watch on the current folder.
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "list_save_watch.h"

namespace {

// File systems that other machines write too: inotify hears only of the writes made on this
// one, so it cannot say that a save is finished.
bool written_by_other_machines_too(std::uint32_t file_system_type) {
  switch (file_system_type) {
    case 0x6969:      // NFS
    case 0x517B:      // SMB
    case 0xFF534D42:  // CIFS
    case 0xFE534D42:  // SMB2
    case 0x65735546:  // FUSE: sshfs, virtiofs and other shares
    case 0x01021997:  // 9P: WSL's Windows drives, virtual machines' shared folders
    case 0x786F4256:  // VirtualBox shared folders
    case 0x73757245:  // Coda
    case 0x5346414F:  // AFS
    case 0x6B414653:  // kAFS
    case 0x00C36400:  // Ceph
    case 0x01161970:  // GFS2
    case 0x7461636F:  // OCFS2
    case 0x0BD00BD0:  // Lustre
    case 0x47504653:  // GPFS
    case 0x564C:      // NCP
      return true;
  }
  return false;
}

// What a save of list.txt does to the folder. Another file's events come too (output.txt is
// written at every block), but the same event for the same file again is merged into the
// last one in the queue, so they stay a handful. Writes to a file no longer in the folder
// (list.txt replaced while someone still wrote the old one) are not told.
constexpr std::uint32_t events_watched = IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_MOVED_TO |
                                         IN_MOVED_FROM | IN_DELETE | IN_ONLYDIR | IN_EXCL_UNLINK;

class inotify_watch final : public list_save_watch {
 public:
  explicit inotify_watch(std::string list_file) : list_file_(std::move(list_file)) {
    // The folder the list is in, and its name there.
    const std::size_t slash = list_file_.rfind('/');
    const std::string folder_name = slash == std::string::npos ? "."
                                    : slash == 0               ? "/"
                                                               : list_file_.substr(0, slash);
    name_ = slash == std::string::npos ? list_file_ : list_file_.substr(slash + 1);
    struct statfs folder;
    int looked;
    do {
      looked = statfs(folder_name.c_str(), &folder);
    } while (looked != 0 && errno == EINTR);
    if (looked != 0 || written_by_other_machines_too(static_cast<std::uint32_t>(folder.f_type)))
      return;
    descriptor_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (descriptor_ >= 0 && inotify_add_watch(descriptor_, folder_name.c_str(), events_watched) < 0)
      stop_watching();
  }
  ~inotify_watch() override { stop_watching(); }
  inotify_watch(const inotify_watch&) = delete;
  inotify_watch& operator=(const inotify_watch&) = delete;

  owned_file open_the_list() override {
    owned_file file = open_file_for_reading(list_file_.c_str());
    if (file.is_open()) written_under_another_name_ = linked_elsewhere(file);
    return file;
  }

  list_save_state state_after_reading() override {
    if (descriptor_ < 0) return list_save_state::not_known;
    saved_since_asked_ = false;
    take_the_events();
    const bool lost_track = std::exchange(lost_track_, false);
    if (lost_track || descriptor_ < 0 || written_under_another_name_)
      return list_save_state::not_known;
    if (being_written_) return list_save_state::writer_at_work;
    return saved_since_asked_ ? list_save_state::saved_meanwhile : list_save_state::nothing_new;
  }

  bool wait_for_the_writer(wait_for_another_program& wait) override {
    return wait_until([this] { return !being_written_; }, wait);
  }

  bool wait_for_word_of_a_change(wait_for_another_program& wait) override {
    saved_since_asked_ = false;
    return wait_until([this] { return saved_since_asked_ || being_written_; }, wait);
  }

 private:
  // Takes the events as they come until `told` says so, inotify fails or `wait` is over.
  // True unless the wait was over.
  template <typename condition>
  bool wait_until(condition told, const wait_for_another_program& wait) {
    for (bool timed_out = false;;) {
      take_the_events();
      if (descriptor_ < 0 || lost_track_ || told()) return true;
      // A poll that timed out waited what was left of the wait, whatever clock the wait is
      // measured by.
      if (timed_out || wait.over()) return false;
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(wait.left()).count();
      pollfd watched = {descriptor_, POLLIN, 0};
      // A signal only ends one poll: the wait is bounded, and the pass looks at a stop
      // request once the list is read.
      timed_out =
          poll(&watched, 1,
               static_cast<int>(std::min<long long>(left, std::numeric_limits<int>::max()))) == 0;
    }
  }

  // A symbolic link, or a file with other names too: whoever writes it under another name in
  // another folder is not heard of.
  bool linked_elsewhere(const owned_file& file) const {
    struct stat status;
    int looked;
    do {
      looked = fstat(static_cast<int>(file.native()), &status);
    } while (looked != 0 && errno == EINTR);
    if (looked != 0 || status.st_nlink > 1) return true;
    do {
      looked = lstat(list_file_.c_str(), &status);
    } while (looked != 0 && errno == EINTR);
    return looked == 0 && S_ISLNK(status.st_mode);
  }

  void stop_watching() {
    if (descriptor_ >= 0) close(descriptor_);
    descriptor_ = -1;
  }

  // Reads every event the queue holds, without waiting.
  void take_the_events() {
    alignas(inotify_event) char buffer[4096];
    while (descriptor_ >= 0) {
      const ssize_t size = read(descriptor_, buffer, sizeof buffer);
      if (size < 0 && errno == EINTR) continue;
      if (size <= 0) {
        if (size < 0 && errno != EAGAIN) lost_track_ = true;
        return;
      }
      for (ssize_t at = 0; at < size;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        take(*event);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  }

  void take(const inotify_event& event) {
    if (event.mask & IN_Q_OVERFLOW) {
      // Events were lost: what list.txt went through meanwhile is not known.
      lost_track_ = true;
      being_written_ = false;
      return;
    }
    if (event.mask & IN_IGNORED) {
      // The folder is gone, or its file system was unmounted.
      stop_watching();
      return;
    }
    if (event.len == 0 || event.name != name_) return;
    if (event.mask & (IN_MODIFY | IN_CREATE)) {
      being_written_ = true;
      saved_since_asked_ = true;
    } else if (event.mask & IN_CLOSE_WRITE) {
      being_written_ = false;
    } else if (event.mask & (IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE)) {
      // Another file in its place, written already, or no file at all: whoever writes the
      // old one writes it under another name now.
      being_written_ = false;
      saved_since_asked_ = true;
    }
  }

  std::string list_file_;
  std::string name_;
  int descriptor_ = -1;
  // list.txt modified and not yet closed after writing.
  bool being_written_ = false;
  bool saved_since_asked_ = false;
  bool lost_track_ = false;
  // The list.txt of the last reading has names the watch does not hear of.
  bool written_under_another_name_ = false;
};

}  // namespace

std::unique_ptr<list_save_watch> watch_the_saves_of(std::string list_file) {
  return std::make_unique<inotify_watch>(std::move(list_file));
}
