// What the system knows of another program writing list.txt: whether a save is still going on
// or is finished, so that a look at the list waits for the end of a save instead of guessing.
#ifndef REPLACE_BY_LIST_LIST_SAVE_WATCH_H_
#define REPLACE_BY_LIST_LIST_SAVE_WATCH_H_

#include <memory>
#include <string>

#include "file_system.h"
#include "wait_for_another_program.h"

enum class list_save_state {
  // Nobody was writing list.txt while it was read: the reading is a whole save.
  finished,
  // Nobody is writing list.txt, and nothing new was told of it since the watch was last
  // asked. A system that tells of a change only after the change shows (Linux) may yet tell
  // of one that the reading met: a reading that differs from the list in use is taken only
  // once its change is told, or once no word came for as long as a save may take.
  nothing_new,
  // A save began and ended since the watch was last asked; the reading may have met it
  // half way, so it is read once more.
  saved_meanwhile,
  // A program holds list.txt for writing, or wrote it and has not closed it yet.
  writer_at_work,
  // The system gives no word here: two readings of the same bytes are all there is.
  not_known,
};

// A watch on list.txt in the current folder, from its making to its end.
//   Linux: inotify on the folder. A modification of list.txt (a write, an emptying, a new
//     file created under its name) starts a save; its close after writing, or another file
//     renamed onto the name, ends it. The system shows a change a moment before it queues
//     its event, so a reading may come before the word of what it read. Where inotify is
//     missing or its queue overflowed, on network file systems, whose remote writers it never
//     hears of, and for a list.txt that is a link (written under another name, in a folder
//     not watched): not known.
//   Windows: the opening. list.txt is opened without sharing it for writing: that fails
//     while another program holds it for writing, which editors do for the length of a save.
//   Other systems: not known.
class list_save_watch {
 public:
  virtual ~list_save_watch() = default;

  // Opens list.txt for one reading (see open_file_for_reading); not open on a failure, with
  // last_system_failure saying why.
  virtual owned_file open_the_list() = 0;

  // Asked after every reading: what became of the saves of list.txt up to now, since it was
  // last asked. Costs nothing where nothing changed.
  virtual list_save_state state_after_reading() = 0;

  // Waits until the writer at work is done, or until `wait` is over. True when it is done (or
  // list.txt is gone, which a look deals with as it does anyway).
  virtual bool wait_for_the_writer(wait_for_another_program& wait) = 0;

  // Asked only after `nothing_new`: waits until the system tells of a change of list.txt (a
  // modification, a new file under its name, a rename), or loses track of it, or until `wait`
  // is over. True when it told.
  virtual bool wait_for_word_of_a_change(wait_for_another_program& wait) = 0;
};

// This platform's watch on the list `list_file` (a plain ASCII name, relative to the current
// folder or whole), begun now: begun as the program starts, it knows of a save that was still
// at work when the user pressed ENTER. Where the system can only be asked again and again
// (Windows), a wait asks it after each of the wait's pauses.
std::unique_ptr<list_save_watch> watch_the_saves_of(std::string list_file);

#endif  // REPLACE_BY_LIST_LIST_SAVE_WATCH_H_
