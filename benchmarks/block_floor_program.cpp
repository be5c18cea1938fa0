// The least a program must do that gives the lines of every block the list of its moment:
// per block of input.txt, read list.txt whole and write the block to output.txt, in blocks of
// the program's size (256 KiB, or twice the list up to 8 MiB). It replaces nothing; the
// benchmark measures how close the real program comes to it. The C library's files without
// buffers of their own, so that it builds for Linux and for Windows alike and every fread or
// fwrite is one call to the system.
#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// The whole of list.txt, as a look at the list reads it; its size, or -1.
long read_list(std::unique_ptr<char[]>& buffer, std::size_t& capacity) {
  std::FILE* list = std::fopen("list.txt", "rb");
  if (list == nullptr) return -1;
  std::setvbuf(list, nullptr, _IONBF, 0);
  std::size_t size = 0;
  for (;;) {
    if (size == capacity) {
      std::unique_ptr<char[]> larger(new char[2 * capacity]);
      std::copy(buffer.get(), buffer.get() + size, larger.get());
      buffer = std::move(larger);
      capacity *= 2;
    }
    const std::size_t count = std::fread(buffer.get() + size, 1, capacity - size, list);
    if (count == 0) break;
    size += count;
  }
  std::fclose(list);
  return static_cast<long>(size);
}

}  // namespace

int main() {
  std::FILE* input = std::fopen("input.txt", "rb");
  std::FILE* output = std::fopen("output.txt", "wb");
  if (input == nullptr || output == nullptr) return 1;
  std::setvbuf(input, nullptr, _IONBF, 0);
  std::setvbuf(output, nullptr, _IONBF, 0);
  std::size_t list_capacity = 1 << 16;
  std::unique_ptr<char[]> list(new char[list_capacity]);
  const long list_size = read_list(list, list_capacity);
  if (list_size < 0) return 1;
  const std::size_t block_size = std::max<std::size_t>(
      std::size_t{1} << 18, std::min<std::size_t>(2 * list_size, std::size_t{1} << 23));
  std::unique_ptr<char[]> block(new char[block_size]);
  for (std::size_t count; (count = std::fread(block.get(), 1, block_size, input)) > 0;) {
    if (read_list(list, list_capacity) < 0) return 1;
    if (std::fwrite(block.get(), 1, count, output) != count) return 1;
  }
  return std::fclose(output) == 0 ? 0 : 1;
}
