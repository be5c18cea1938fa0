// A Windows program for the tests of the Windows build, run under Wine beside it: it does to
// the working files what other Windows programs do while the program runs.
//   windows-file-helper move FROM TO      MoveFileExW with MOVEFILE_REPLACE_EXISTING, as an
//                                         editor saves over a file
//   windows-file-helper hold FILE         opens FILE without sharing, as a program that
//                                         locks it (a spreadsheet, a backup, an antivirus
//                                         scan), says "held" and keeps it until a line or the
//                                         end comes on its standard input
//   windows-file-helper share FILE        opens FILE for writing and deleting, as an editor
//                                         that saves in place, and closes it at once
//   windows-file-helper write-slowly FILE SOURCE
//                                         saves SOURCE's bytes into FILE as an editor does,
//                                         slowly: opens FILE for writing, letting others
//                                         read, writes the first half, says "half written",
//                                         waits for a line on standard input, writes the
//                                         rest and closes FILE
//   windows-file-helper temporary-folder  prints the folder GetTempPathW names, as a path of
//                                         the system Wine runs on
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::wstring wide(const char* text) {
  return std::wstring(text, text + std::char_traits<char>::length(text));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string verb = argc > 1 ? argv[1] : "";
  if (verb == "move" && argc == 4) {
    if (MoveFileExW(wide(argv[2]).c_str(), wide(argv[3]).c_str(), MOVEFILE_REPLACE_EXISTING))
      return 0;
    std::printf("MoveFileExW failed: %lu\n", GetLastError());
    return 1;
  }
  if (verb == "hold" && argc == 3) {
    const HANDLE handle = CreateFileW(wide(argv[2]).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      std::printf("CreateFileW failed: %lu\n", GetLastError());
      return 1;
    }
    std::printf("held\n");
    std::fflush(stdout);
    char line[16];
    (void)!std::fgets(line, sizeof line, stdin);
    CloseHandle(handle);
    std::printf("released\n");
    return 0;
  }
  if (verb == "share" && argc == 3) {
    const HANDLE handle = CreateFileW(wide(argv[2]).c_str(), GENERIC_WRITE | DELETE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      std::printf("CreateFileW failed: %lu\n", GetLastError());
      return 1;
    }
    CloseHandle(handle);
    return 0;
  }
  if (verb == "write-slowly" && argc == 4) {
    std::ifstream source(argv[3], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(source)),
                            std::istreambuf_iterator<char>());
    const HANDLE handle = CreateFileW(wide(argv[2]).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                      nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      std::printf("CreateFileW failed: %lu\n", GetLastError());
      return 1;
    }
    const DWORD half = static_cast<DWORD>(bytes.size() / 2);
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data(), half, &written, nullptr) || written != half) return 1;
    std::printf("half written\n");
    std::fflush(stdout);
    // Whatever comes, the end of input included: the test decides how long the save lasts.
    for (int typed = std::getchar(); typed != EOF && typed != '\n'; typed = std::getchar()) {
    }
    const DWORD rest = static_cast<DWORD>(bytes.size()) - half;
    if (!WriteFile(handle, bytes.data() + half, rest, &written, nullptr) || written != rest)
      return 1;
    CloseHandle(handle);
    return 0;
  }
  if (verb == "temporary-folder" && argc == 2) {
    wchar_t folder[MAX_PATH + 2];
    if (GetTempPathW(MAX_PATH + 2, folder) == 0) {
      std::printf("GetTempPathW failed: %lu\n", GetLastError());
      return 1;
    }
    // Wine's own call, which Windows lacks: the tests run under Wine alone.
    using unix_file_name_function = char*(CDECL*)(const wchar_t*);
    const auto unix_file_name = reinterpret_cast<unix_file_name_function>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char* name = unix_file_name != nullptr ? unix_file_name(folder) : nullptr;
    if (name == nullptr) {
      std::printf("no Unix name for the temporary folder\n");
      return 1;
    }
    std::printf("%s\n", name);
    HeapFree(GetProcessHeap(), 0, name);
    return 0;
  }
  std::fprintf(stderr,
               "usage: windows-file-helper move FROM TO | hold FILE | share FILE | "
               "write-slowly FILE SOURCE | temporary-folder\n");
  return 2;
}
