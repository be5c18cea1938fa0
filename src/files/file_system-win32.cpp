// File calls on Windows: files are opened with CreateFileW, so that the sharing is the
// program's choice and a failure keeps the system's own reason, and read and written with
// ReadFile and WriteFile, one call a block.
#include "file_system-win32.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "file_system.h"
#include "standard_stream_handle-win32.h"

namespace {

// The working files' names are plain ASCII.
std::wstring wide(const char* file_name) {
  return std::wstring(file_name, file_name + std::char_traits<char>::length(file_name));
}

}  // namespace

system_failure cause_of_windows_error(unsigned long error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return {failure_cause::no_such_file, static_cast<long>(error)};
    case ERROR_ACCESS_DENIED:
      return {failure_cause::no_access, static_cast<long>(error)};
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return {failure_cause::busy, static_cast<long>(error)};
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return {failure_cause::no_space, static_cast<long>(error)};
    case ERROR_WRITE_PROTECT:
      return {failure_cause::read_only_disk, static_cast<long>(error)};
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return {failure_cause::out_of_memory, static_cast<long>(error)};
    case ERROR_FILE_TOO_LARGE:
      return {failure_cause::too_large, static_cast<long>(error)};
    case ERROR_TOO_MANY_OPEN_FILES:
      return {failure_cause::too_many_open_files, static_cast<long>(error)};
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_IO_DEVICE:
      return {failure_cause::input_output, static_cast<long>(error)};
  }
  return {failure_cause::other, static_cast<long>(error)};
}

namespace {

system_failure cause_of_errno(int number) {
  switch (number) {
    case ENOENT:
      return {failure_cause::no_such_file, number};
    case EACCES:
    case EPERM:
      return {failure_cause::no_access, number};
    case ENOSPC:
      return {failure_cause::no_space, number};
    case EROFS:
      return {failure_cause::read_only_disk, number};
    case EFBIG:
      return {failure_cause::too_large, number};
    case ENOMEM:
      return {failure_cause::out_of_memory, number};
  }
  return {failure_cause::input_output, number};
}

}  // namespace

void forget_last_system_failure() {
  errno = 0;
  _doserrno = 0;
  SetLastError(0);
}

system_failure last_system_failure() {
  // Every file call is made here directly, and leaves its error in GetLastError; errno
  // stays for what the C runtime itself may fail in.
  const unsigned long error = GetLastError();
  if (error != 0) return cause_of_windows_error(error);
  if (errno != 0) return cause_of_errno(errno);
  return {failure_cause::input_output, 0};
}

bool owned_file::close() {
  if (native_ == no_file) return true;
  return CloseHandle(reinterpret_cast<HANDLE>(std::exchange(native_, no_file))) != 0;
}

owned_file open_file_for_reading(const char* file_name) {
  const HANDLE handle = CreateFileW(wide(file_name).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  return owned_file(reinterpret_cast<std::intptr_t>(handle));
}

namespace {

constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::optional<file_identity> identity_of_handle(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(handle, &information)) return std::nullopt;
  const std::uint64_t index =
      (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
  // Some network shares give every file the index 0: no identity at all.
  if (index == 0) return std::nullopt;
  return file_identity{information.dwVolumeSerialNumber, index};
}

// What names this folder alone: its volume and index, or where the system gives no index,
// its full path in capitals (names differ only in case on Windows), made short by a hash.
std::wstring name_of_this_folder() {
  const HANDLE folder =
      CreateFileW(L".", 0, share_all, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  std::optional<file_identity> identity;
  if (folder != INVALID_HANDLE_VALUE) {
    identity = identity_of_handle(folder);
    CloseHandle(folder);
  }
  std::uint64_t first = 0;
  std::uint64_t second = 0;
  if (identity) {
    first = identity->volume;
    second = identity->index;
  } else {
    std::wstring path(32768, L'\0');
    path.resize(GetFullPathNameW(L".", static_cast<DWORD>(path.size()), path.data(), nullptr));
    std::wstring upper(path.size(), L'\0');
    if (!path.empty() &&
        LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, path.data(), static_cast<int>(path.size()),
                     upper.data(), static_cast<int>(upper.size())) != 0)
      path = upper;
    // FNV-1a over the path's UTF-16 units.
    second = 14695981039346656037ull;
    for (const wchar_t unit : path) {
      second ^= static_cast<std::uint16_t>(unit);
      second *= 1099511628211ull;
    }
  }
  wchar_t name[64];
  swprintf(name, 64, L"%016llx-%016llx", static_cast<unsigned long long>(first),
           static_cast<unsigned long long>(second));
  return name;
}

// Another copy of this program in this folder is known by a mark that only this program
// makes: a named object whose name comes from the folder. The first copy keeps it for the
// life of its process; any other program that holds output.txt is another program.
bool another_copy_marked_this_folder() {
  static HANDLE mark = nullptr;
  if (mark != nullptr) return false;
  const std::wstring name = L"Local\\replace-by-list-folder-" + name_of_this_folder();
  SetLastError(0);
  const HANDLE handle = CreateMutexW(nullptr, FALSE, name.c_str());
  if (handle == nullptr) return false;
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(handle);
    return true;
  }
  mark = handle;
  return false;
}

}  // namespace

file_taken_for_writing take_file_for_writing(const char* file_name) {
  if (another_copy_marked_this_folder()) return {owned_file(), true};
  // Others may read the result while it grows; nobody else may write, empty or delete it
  // until the pass ends. OPEN_ALWAYS: the last result stays until the run starts.
  const HANDLE handle = CreateFileW(wide(file_name).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  return {owned_file(reinterpret_cast<std::intptr_t>(handle)), false};
}

bool create_file_if_it_does_not_exist(const char* file_name) {
  const HANDLE handle = CreateFileW(wide(file_name).c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  CloseHandle(handle);
  return true;
}

bool names_a_folder(const char* file_name) {
  const DWORD attributes = GetFileAttributesW(wide(file_name).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::optional<file_identity> identity_of_file(const char* file_name) {
  // No access asked for: only the file's identity is read, whoever holds it open.
  const HANDLE handle = CreateFileW(wide(file_name).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  const std::optional<file_identity> identity = identity_of_handle(handle);
  CloseHandle(handle);
  return identity;
}

std::optional<file_identity> identity_of_open_file(const owned_file& file) {
  return identity_of_handle(reinterpret_cast<HANDLE>(file.native()));
}

namespace {

HANDLE handle_of(const owned_file& file) {
  return reinterpret_cast<HANDLE>(file.native());
}

}  // namespace

bool file_is_missing(const char* file_name) {
  if (GetFileAttributesW(wide(file_name).c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

bool empty_file(const owned_file& file) {
  if (GetFileType(handle_of(file)) != FILE_TYPE_DISK) return true;
  return cut_file_back_to(file, 0);
}

bool cut_file_back_to(const owned_file& file, std::uint64_t size) {
  LARGE_INTEGER position;
  position.QuadPart = static_cast<LONGLONG>(size);
  return SetFilePointerEx(handle_of(file), position, nullptr, FILE_BEGIN) &&
         SetEndOfFile(handle_of(file));
}

owned_file hold_until_the_run_ends(const owned_file&) {
  return owned_file();
}

std::optional<std::uint64_t> size_of_open_file(const owned_file& file) {
  LARGE_INTEGER size;
  if (GetFileType(handle_of(file)) != FILE_TYPE_DISK || !GetFileSizeEx(handle_of(file), &size))
    return std::nullopt;
  return static_cast<std::uint64_t>(size.QuadPart);
}

long read_from_file(const owned_file& file, char* buffer, std::size_t size) {
  const DWORD most = DWORD{1} << 30;
  DWORD count = 0;
  if (!ReadFile(handle_of(file), buffer, size < most ? static_cast<DWORD>(size) : most, &count,
                nullptr)) {
    // The other end of a pipe closed: its end of file.
    if (GetLastError() == ERROR_BROKEN_PIPE || GetLastError() == ERROR_HANDLE_EOF) return 0;
    return -1;
  }
  return static_cast<long>(count);
}

long read_from_file_unless_woken(const owned_file& file, char* buffer, std::size_t size,
                                 const owned_file&) {
  // The working files are files on a disk, whose reads do not wait for another program.
  return read_from_file(file, buffer, size);
}

long read_from_the_start(const owned_file& file, char* buffer, std::size_t size) {
  // A read at an offset moves the position of a handle opened for synchronous reads: it is
  // put back after.
  LARGE_INTEGER position{};
  if (!SetFilePointerEx(handle_of(file), LARGE_INTEGER{}, &position, FILE_CURRENT)) return -1;
  const DWORD most = DWORD{1} << 30;
  std::size_t count = 0;
  bool failed = false;
  while (count < size) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(count);
    DWORD read = 0;
    if (!ReadFile(handle_of(file), buffer + count,
                  size - count < most ? static_cast<DWORD>(size - count) : most, &read, &at)) {
      failed = GetLastError() != ERROR_HANDLE_EOF;
      break;
    }
    if (read == 0) break;
    count += read;
  }
  const bool put_back = SetFilePointerEx(handle_of(file), position, nullptr, FILE_BEGIN);
  return failed || !put_back ? -1 : static_cast<long>(count);
}

std::size_t write_to_file(const owned_file& file, const char* bytes, std::size_t size) {
  const std::size_t most = std::size_t{1} << 30;
  std::size_t written = 0;
  while (written < size) {
    DWORD count = 0;
    if (!WriteFile(handle_of(file), bytes + written,
                   static_cast<DWORD>(std::min(size - written, most)), &count, nullptr) ||
        count == 0)
      break;
    written += count;
  }
  return written;
}

std::size_t write_pieces_to_file(const owned_file& file, std::span<const std::string_view> pieces) {
  // Windows gathers pieces only into a file opened without its cache: they are copied
  // together, for one call that an antivirus inspects once; where memory does not have the
  // room, one call for each.
  try {
    std::size_t size = 0;
    for (const std::string_view each : pieces) size += each.size();
    std::string together;
    together.reserve(size);
    for (const std::string_view each : pieces) together += each;
    return write_to_file(file, together.data(), together.size());
  } catch (const std::bad_alloc&) {
  }
  std::size_t written = 0;
  for (const std::string_view each : pieces) {
    const std::size_t done = write_to_file(file, each.data(), each.size());
    written += done;
    if (done < each.size()) break;
  }
  return written;
}

void let_failed_writes_fail_instead_of_ending_the_program() {}

void open_the_null_device_on_closed_standard_streams() {
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (handle_of_descriptor(descriptor) != nullptr) continue;
    const int null_device = _open("NUL", _O_RDWR | _O_BINARY);
    if (null_device < 0 || null_device == descriptor) continue;
    _dup2(null_device, descriptor);
    _close(null_device);
  }
}

output_line_ends output_line_ends_of_this_platform() {
  return output_line_ends::carriage_return_line_feed;
}
