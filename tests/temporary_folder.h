// A temporary folder for tests that touch files, removed with everything in it.
#ifndef REPLACE_BY_LIST_TESTS_TEMPORARY_FOLDER_H_
#define REPLACE_BY_LIST_TESTS_TEMPORARY_FOLDER_H_

#include <gtest/gtest.h>

#include <string>

class temporary_folder {
 public:
  // Open to every user, so that a test can run the program as an unprivileged one.
  temporary_folder();
  // In `parent` instead of the system's folder for temporary files: on another file system.
  explicit temporary_folder(const std::string& parent);
  ~temporary_folder();
  temporary_folder(const temporary_folder&) = delete;
  temporary_folder& operator=(const temporary_folder&) = delete;

  const std::string& path() const { return path_; }
  std::string path_of(const std::string& name) const { return path_ + "/" + name; }

  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;

 private:
  std::string path_;
};

// A fixture that makes a temporary folder the current one for the length of a test, as
// the program works on files in its current folder.
class in_temporary_folder : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  temporary_folder folder_;

 private:
  std::string previous_folder_;
};

#endif  // REPLACE_BY_LIST_TESTS_TEMPORARY_FOLDER_H_
