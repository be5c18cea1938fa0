# Writes the user's guide as the plain text Windows users get beside the program: Markdown's
# marks taken out (bold, code, the # of headings), CR LF line ends and a UTF-8 byte-order
# mark, with which Notepad shows it right on every Windows (in Windows-1251 it would be
# garbage wherever the system's code page is another). The whole file is converted, whatever
# its headings say.
#   cmake -DGUIDE=docs/ПРОЧТИ.md -DPLAIN_TEXT=ПРОЧТИ.txt -P plain_text_guide.cmake
if(NOT DEFINED GUIDE OR NOT DEFINED PLAIN_TEXT)
  message(FATAL_ERROR "usage: cmake -DGUIDE=<Markdown> -DPLAIN_TEXT=<text> -P plain_text_guide.cmake")
endif()

# Read and changed as one string: a list of lines would take the text's semicolons for
# separators.
file(READ "${GUIDE}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "**" "" text "${text}")
string(REPLACE "`" "" text "${text}")
# CMake's expressions have no multi-line mode: a heading is # marks after a line feed.
string(REGEX REPLACE "\n#+[ \t]+" "\n" text "\n${text}")
string(SUBSTRING "${text}" 1 -1 text)
string(REPLACE "\n" "\r\n" text "${text}")
string(ASCII 239 187 191 byte_order_mark)
file(WRITE "${PLAIN_TEXT}" "${byte_order_mark}${text}")
