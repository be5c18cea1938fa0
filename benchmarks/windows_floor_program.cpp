// The floor program of the Windows build: per line of input.txt, list.txt's attributes
// (GetFileAttributesExW) and one WriteFile of the line to output.txt.
#include <windows.h>

#include <string>

int main() {
  const HANDLE input = CreateFileW(L"input.txt", GENERIC_READ, FILE_SHARE_READ, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  const HANDLE output = CreateFileW(L"output.txt", GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (input == INVALID_HANDLE_VALUE || output == INVALID_HANDLE_VALUE) return 1;
  std::string text;
  char block[1 << 16];
  DWORD count = 0;
  // ReadFile reports the end of the file as success with a count of zero, so both conditions are
  // needed to stop on an error as well as at the end.
  while (ReadFile(input, block, sizeof block, &count, nullptr) && count > 0)
    text.append(block, count);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // The end lies past the newline, so each write carries its own: for "ab\ncd" the ranges are 0
    // to 3 and 3 to 5, the last one ending with the text.
    end = end == std::string::npos ? text.size() : end + 1;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(L"list.txt", GetFileExInfoStandard, &data)) return 1;
    DWORD written = 0;
    if (!WriteFile(output, text.data() + start, static_cast<DWORD>(end - start), &written, nullptr))
      return 1;
    start = end;
  }
  CloseHandle(output);
  return 0;
}
