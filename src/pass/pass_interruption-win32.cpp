// Console control events on Windows: the system calls the handler on a thread of its own and
// ends the program when the handler returns, so the handler waits until the pass has written
// what it rewrote. A closed window, a logoff or a shutdown leave the program about five
// seconds in all; Ctrl+C and Ctrl+Break no limit.
#include <windows.h>

#include <atomic>

#include "pass_interruption.h"

namespace {

std::atomic<bool> caught{false};
HANDLE output_written = nullptr;

BOOL WINAPI note_the_event(DWORD event) {
  caught = true;
  const bool window_going = event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT;
  WaitForSingleObject(output_written, window_going ? 4500 : INFINITE);
  // The system's own handling, which ends the program as the event would have.
  return FALSE;
}

}  // namespace

pass_interruption::pass_interruption() {
  caught = false;
  output_written = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(note_the_event, TRUE);
}

pass_interruption::~pass_interruption() {
  // An event that came after the last look at it ends the program now, as it would have.
  SetEvent(output_written);
  SetConsoleCtrlHandler(note_the_event, FALSE);
}

void pass_interruption::stop_catching() {
  // Nothing to do before the last look: an event that comes after it is held by its handler
  // until the object ends, and then ends the program. The handler cannot be taken away
  // sooner, as the system holds the list of handlers while one runs.
}

bool pass_interruption::requested() const {
  return caught;
}

void pass_interruption::end_the_program_as_requested() {
  // What the system's own handling does for every console event; the handler's thread,
  // still waiting, ends with the program.
  ExitProcess(STATUS_CONTROL_C_EXIT);
}
