/*
 * Makes a uniquely named folder, writes and reads test files in it by name, and deletes it when
 * the object is destroyed. The fixture enters the folder before a test and goes back afterwards,
 * so the folder is no longer the current one when its member removes it.
 */
#include "temporary_folder.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

temporary_folder::temporary_folder()
    : temporary_folder(std::filesystem::temp_directory_path().string()) {}

temporary_folder::temporary_folder(const std::string& parent_folder) {
  const std::filesystem::path parent = parent_folder;
  std::random_device random;
  // A name no other folder has, since the creation fails on one that exists: tests may run
  // in several processes at once.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path candidate =
        parent / ("replace-by-list-" + std::to_string(random()) + std::to_string(random()));
    // False means the folder already exists, so another name is tried; other errors throw from
    // here.
    if (!std::filesystem::create_directory(candidate)) continue;
    path_ = candidate.string();
    // Set apart from the creation, whose rights the process's umask would cut down.
    std::filesystem::permissions(candidate, std::filesystem::perms::all);
    return;
  }
  throw std::runtime_error("cannot make a temporary folder in " + parent.string());
}

temporary_folder::~temporary_folder() {
  // Takes the errors of the calls it is passed to, since an exception leaving a destructor would
  // end the test run.
  std::error_code ignored;
  // Restore rights a test took away, or the removal fails.
  for (const auto& entry : std::filesystem::directory_iterator(path_, ignored))
    if (!entry.is_symlink())
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void temporary_folder::write(const std::string& name, const std::string& bytes) const {
  std::ofstream file(path_of(name), std::ios::binary | std::ios::trunc);
  file << bytes;
  if (!file) throw std::runtime_error("cannot write " + name);
}

std::string temporary_folder::read(const std::string& name) const {
  std::ifstream file(path_of(name), std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + name);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool temporary_folder::exists(const std::string& name) const {
  std::error_code ignored;
  // Looks at the link itself, so a symbolic link whose target is gone still counts as existing.
  return std::filesystem::exists(std::filesystem::symlink_status(path_of(name), ignored));
}

void in_temporary_folder::SetUp() {
  previous_folder_ = std::filesystem::current_path().string();
  std::filesystem::current_path(folder_.path());
}

void in_temporary_folder::TearDown() {
  std::filesystem::current_path(previous_folder_);
}
