// What went wrong with a working file, carried from where it happened to the message the
// user reads.
#ifndef REPLACE_BY_LIST_WORKING_FILE_FAILURE_H_
#define REPLACE_BY_LIST_WORKING_FILE_FAILURE_H_

enum class working_file_operation { open_for_reading, read, open_for_writing, write };

struct working_file_failure {
  const char* file_name;
  working_file_operation operation;
  // The errno value of the failed call; EISDIR whenever the name belongs to a folder,
  // whatever the platform reported, since that is what the user has to fix.
  int error_number;
};

#endif  // REPLACE_BY_LIST_WORKING_FILE_FAILURE_H_
