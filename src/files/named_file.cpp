#include "named_file.h"

working_file_failure failure_of_last_call(const char* file_name, working_file_operation operation) {
  const system_failure failure = last_system_failure();
  // Some systems open a folder for reading and only fail on the first read, others fail
  // with a vague error: looking at the name gives the same message everywhere.
  if (names_a_folder(file_name))
    return {file_name, operation, failure_cause::a_folder, failure.number};
  return {file_name, operation, failure.cause, failure.number};
}
