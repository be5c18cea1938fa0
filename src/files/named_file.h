// A file with the name the user knows it by, and the failure of the last call on a file of
// that name: all that code which is given a file needs to say what failed with it.
#ifndef REPLACE_BY_LIST_NAMED_FILE_H_
#define REPLACE_BY_LIST_NAMED_FILE_H_

#include "file_system.h"
#include "working_file_failure.h"

// A file as those who only read or write it are given it: open, and with the name the user
// knows it by, which the failures on it carry. The name outlives every failure (a literal).
struct named_file {
  const owned_file& file;
  const char* name;
};

// The failure of the last file call on `file_name`, by the platform's account of it; a
// folder of that name is named as such, whatever the platform said.
working_file_failure failure_of_last_call(const char* file_name, working_file_operation operation);

#endif  // REPLACE_BY_LIST_NAMED_FILE_H_
