// A program started from inside a zip that Windows Explorer shows as a folder runs in a copy
// that Explorer unpacked into the user's temporary folder: the files it creates are there,
// not beside the program in the archive, where the user would look for them.
#ifndef REPLACE_BY_LIST_STARTED_FROM_AN_ARCHIVE_H_
#define REPLACE_BY_LIST_STARTED_FROM_AN_ARCHIVE_H_

// Windows: when the current folder lies in the user's temporary folder, says on standard
// error, in two lines and an empty one, that the program seems to have been started from
// inside an archive and should be unpacked and started from an ordinary folder. The run goes
// on as usual. POSIX systems: does nothing.
void warn_when_started_from_inside_an_archive();

#endif  // REPLACE_BY_LIST_STARTED_FROM_AN_ARCHIVE_H_
