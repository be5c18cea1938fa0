// The least any program must do that gives every line the list of its moment and flushes
// every output line: per line of input.txt, look at list.txt's metadata once (stat) and
// write the line to output.txt at once. It replaces nothing; the benchmark measures how close
// the real program comes to it.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main() {
  std::FILE* input = std::fopen("input.txt", "rb");
  std::FILE* output = std::fopen("output.txt", "wb");
  if (input == nullptr || output == nullptr) return 1;
  char* line = nullptr;
  std::size_t capacity = 0;
  ssize_t length;
  while ((length = getline(&line, &capacity, input)) > 0) {
    struct stat status;
    if (stat("list.txt", &status) != 0) return 1;
    std::fwrite(line, 1, length, output);
    std::fflush(output);
  }
  std::free(line);
  return std::fclose(output) == 0 ? 0 : 1;
}
