// The plain way to apply a list, a yardstick for the program's pair by pair: every pair of the
// list on every line of input.txt, in list order, by the rewriting's own rule for one pair
// (apply_replacement_pair), a pair skipped at once where the line lacks a pair of bytes side by
// side (or the byte) of its search text; what the line holds is looked at again after each
// change. Writes output.txt, each line ended by a line feed, in the folder it runs in.
#include <array>
#include <bitset>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "list_triples.h"
#include "replacement_pair.h"

namespace {

std::string file_bytes(const char* name) {
  std::ifstream file(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace

int main() {
  const std::string list = file_bytes("list.txt");
  const std::string input = file_bytes("input.txt");
  struct pair {
    std::string_view search;
    std::string_view replacement;
  };
  std::vector<pair> pairs;
  list_triple_reader reader(list);
  for (list_triple triple; reader.next(triple) && triple.complete();)
    if (!triple.search_text.empty()) pairs.push_back({triple.search_text, triple.replacement_text});

  rewriting_scratch scratch;
  std::bitset<256> bytes;
  std::bitset<65536> byte_pairs;
  const auto look_at = [&](const std::string& line) {
    bytes.reset();
    byte_pairs.reset();
    for (std::size_t at = 0; at < line.size(); ++at) {
      const unsigned char byte = static_cast<unsigned char>(line[at]);
      bytes.set(byte);
      if (at + 1 < line.size())
        byte_pairs.set(unsigned{byte} << 8 | static_cast<unsigned char>(line[at + 1]));
    }
  };
  const auto may_hold = [&](std::string_view text) {
    if (text.size() == 1) return bytes.test(static_cast<unsigned char>(text[0]));
    for (std::size_t at = 0; at + 1 < text.size(); ++at)
      if (!byte_pairs.test(static_cast<unsigned>(static_cast<unsigned char>(text[at])) << 8 |
                           static_cast<unsigned char>(text[at + 1])))
        return false;
    return true;
  };
  std::string output;
  std::string line;
  for (std::size_t at = 0; at < input.size();) {
    const std::size_t line_feed = input.find('\n', at);
    const std::size_t end = line_feed == std::string::npos ? input.size() : line_feed;
    line.assign(input, at, end - at);
    at = end + 1;
    look_at(line);
    for (const pair& each : pairs) {
      if (!may_hold(each.search)) continue;
      if (apply_replacement_pair(line, each.search, each.replacement, scratch).replacements != 0)
        look_at(line);
    }
    output += line;
    output += '\n';
  }
  std::FILE* const file = std::fopen("output.txt", "wb");
  if (file == nullptr || std::fwrite(output.data(), 1, output.size(), file) != output.size() ||
      std::fclose(file) != 0) {
    std::perror("output.txt");
    return 1;
  }
  return 0;
}
