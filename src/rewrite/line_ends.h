// How lines end, when read and when written.
#ifndef REPLACE_BY_LIST_LINE_ENDS_H_
#define REPLACE_BY_LIST_LINE_ENDS_H_

enum class line_end { none, line_feed, carriage_return_line_feed };

// How output lines end: as they ended when read, or (as Windows text files do) always with
// CR LF.
enum class output_line_ends { as_read, carriage_return_line_feed };

#endif  // REPLACE_BY_LIST_LINE_ENDS_H_
