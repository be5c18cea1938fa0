// The Windows half's mapping of errors, apart so that tests can give it errors a test
// machine cannot bring about, such as a full disk.
#ifndef REPLACE_BY_LIST_FILE_SYSTEM_WIN32_H_
#define REPLACE_BY_LIST_FILE_SYSTEM_WIN32_H_

#include "file_system.h"

// The cause the user is told of for a Windows error (GetLastError's number), which is kept.
system_failure cause_of_windows_error(unsigned long error);

#endif  // REPLACE_BY_LIST_FILE_SYSTEM_WIN32_H_
