// replace-by-list: rewrites input.txt into output.txt by the replacement pairs of list.txt,
// after explaining the three files to the user.
#include "console_dialogue.h"
#include "console_messages.h"
#include "file_system.h"
#include "replacement_pass.h"
#include "working_files.h"

int main() {
  open_the_null_device_on_closed_standard_streams();
  working_files files = prepare_working_files();

  for (const std::string_view message : instruction_messages) oem(message);
  wait_for_enter();

  open_working_files(files);
  const std::optional<working_file_failure> failure =
      run_replacement_pass(files.input_stream, files.list_stream, files.output_stream,
                           output_line_ends_of_this_platform());
  if (failure)
    report_working_file_failure(*failure);
  else
    oem(completion_message);
  wait_for_enter();
  return failure ? 1 : 0;
}
