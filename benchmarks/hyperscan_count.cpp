// A peer of the program on the same texts: Hyperscan counting every occurrence of the list's
// search texts in a file, as a multi-literal matcher of its own kind does. Compiling the texts
// is left out of the time: one run compiles them and saves the database, the timed one loads
// it, scans the file in blocks of 1 MiB as one stream, so that an occurrence across two blocks
// counts, and prints the count.
//   hyperscan-count compile TEXTS DATABASE   TEXTS: one search text a line, taken literally
//   hyperscan-count count DATABASE FILE
#include <hs.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

int fail(const std::string& what) {
  std::cerr << "hyperscan-count: " << what << '\n';
  return 1;
}

int compile_texts(const char* texts_name, const char* database_name) {
  std::ifstream texts_file(texts_name, std::ios::binary);
  if (!texts_file) return fail(std::string("cannot read ") + texts_name);
  std::vector<std::string> texts;
  for (std::string line; std::getline(texts_file, line);)
    if (!line.empty()) texts.push_back(line);
  std::vector<const char*> expressions;
  std::vector<std::size_t> lengths;
  std::vector<unsigned> flags(texts.size(), 0), ids(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    expressions.push_back(texts[i].data());
    lengths.push_back(texts[i].size());
    ids[i] = static_cast<unsigned>(i);
  }
  hs_database_t* database = nullptr;
  hs_compile_error_t* error = nullptr;
  if (hs_compile_lit_multi(expressions.data(), flags.data(), ids.data(), lengths.data(),
                           static_cast<unsigned>(texts.size()), HS_MODE_STREAM, nullptr, &database,
                           &error) != HS_SUCCESS) {
    const std::string message = error->message;
    hs_free_compile_error(error);
    return fail("cannot compile the texts: " + message);
  }
  char* bytes = nullptr;
  std::size_t size = 0;
  const hs_error_t serialised = hs_serialize_database(database, &bytes, &size);
  hs_free_database(database);
  if (serialised != HS_SUCCESS) return fail("cannot serialise the database");
  std::ofstream database_file(database_name, std::ios::binary);
  database_file.write(bytes, static_cast<std::streamsize>(size));
  std::free(bytes);
  return database_file ? 0 : fail(std::string("cannot write ") + database_name);
}

int count_occurrences(const char* database_name, const char* input_name) {
  std::ifstream database_file(database_name, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(database_file),
                          std::istreambuf_iterator<char>()};
  hs_database_t* database = nullptr;
  if (hs_deserialize_database(bytes.data(), bytes.size(), &database) != HS_SUCCESS)
    return fail(std::string("cannot load ") + database_name);
  hs_scratch_t* scratch = nullptr;
  hs_stream_t* stream = nullptr;
  if (hs_alloc_scratch(database, &scratch) != HS_SUCCESS ||
      hs_open_stream(database, 0, &stream) != HS_SUCCESS)
    return fail("cannot prepare a scan");
  std::FILE* input = std::fopen(input_name, "rb");
  if (input == nullptr) return fail(std::string("cannot read ") + input_name);
  std::setvbuf(input, nullptr, _IONBF, 0);
  unsigned long long count = 0;
  const auto on_match = [](unsigned, unsigned long long, unsigned long long, unsigned,
                           void* context) {
    ++*static_cast<unsigned long long*>(context);
    return 0;
  };
  constexpr std::size_t block_size = std::size_t{1} << 20;
  const std::unique_ptr<char[]> block(new char[block_size]);
  for (std::size_t size; (size = std::fread(block.get(), 1, block_size, input)) > 0;)
    if (hs_scan_stream(stream, block.get(), static_cast<unsigned>(size), 0, scratch, on_match,
                       &count) != HS_SUCCESS)
      return fail("the scan failed");
  std::fclose(input);
  hs_close_stream(stream, scratch, on_match, &count);
  hs_free_scratch(scratch);
  hs_free_database(database);
  std::cout << count << '\n';
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (hs_valid_platform() != HS_SUCCESS) return fail("this processor cannot run Hyperscan");
  if (argc == 4 && std::strcmp(argv[1], "compile") == 0) return compile_texts(argv[2], argv[3]);
  if (argc == 4 && std::strcmp(argv[1], "count") == 0) return count_occurrences(argv[2], argv[3]);
  return fail("usage: hyperscan-count compile TEXTS DATABASE | count DATABASE FILE");
}
