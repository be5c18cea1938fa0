// The least any program must do that reads the list anew for every line and flushes every
// output line: per line of input.txt, open list.txt, read it to its end and close it, then
// write the line to output.txt and flush. It replaces nothing; the benchmark measures how
// close the real program comes to it.
#include <cstdio>
#include <cstring>
#include <memory>

int main() {
  std::FILE* input = std::fopen("input.txt", "rb");
  std::FILE* output = std::fopen("output.txt", "wb");
  if (input == nullptr || output == nullptr) return 1;
  const std::size_t size = 1 << 16;
  std::unique_ptr<char[]> list_buffer(new char[size]);
  char* line = nullptr;
  std::size_t capacity = 0;
  ssize_t length;
  while ((length = getline(&line, &capacity, input)) > 0) {
    std::FILE* list = std::fopen("list.txt", "rb");
    if (list == nullptr) return 1;
    std::setvbuf(list, nullptr, _IONBF, 0);
    while (std::fread(list_buffer.get(), 1, size, list) > 0 && !std::feof(list)) {
    }
    std::fclose(list);
    std::fwrite(line, 1, length, output);
    std::fflush(output);
  }
  std::free(line);
  return std::fclose(output) == 0 ? 0 : 1;
}
