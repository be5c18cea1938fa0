// A file opened by "another program" in a test of the Windows build: with the access and the
// sharing that program would ask for, closed at the end of the test.
#ifndef REPLACE_BY_LIST_TESTS_OTHER_PROGRAMS_HANDLE_WIN32_H_
#define REPLACE_BY_LIST_TESTS_OTHER_PROGRAMS_HANDLE_WIN32_H_

#include <windows.h>

class other_programs_handle {
 public:
  other_programs_handle(const wchar_t* name, DWORD access, DWORD sharing, DWORD disposition)
      : handle_(CreateFileW(name, access, sharing, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                            nullptr)) {}
  ~other_programs_handle() { close(); }
  other_programs_handle(const other_programs_handle&) = delete;
  other_programs_handle& operator=(const other_programs_handle&) = delete;

  bool opened() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }

  // Lets go of the file before the end of the test.
  void close() {
    if (opened()) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE handle_;
};

#endif  // REPLACE_BY_LIST_TESTS_OTHER_PROGRAMS_HANDLE_WIN32_H_
