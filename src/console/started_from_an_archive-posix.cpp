// No file manager of a POSIX system starts a program inside an archive in a temporary folder
// of its own, and a temporary folder is a usual place to work in there.
#include "started_from_an_archive.h"

void warn_when_started_from_inside_an_archive() {}
