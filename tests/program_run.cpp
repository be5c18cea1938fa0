/*
 * Starts the program under test, or another command, as a child process with pipes on its standard
 * streams, and tells tests what it printed and how it ended. The command line and environment are
 * settled in the parent, and limits and signal handling in the child between fork and exec.
 * Reading goes through read_whatever_comes, which drains both output pipes, so the reading calls
 * and finish add to the same two texts. The questions about a live program are answered from
 * /proc. The child can be reaped once, by still_running_after or by finish, and ended_ records
 * that for the other methods.
 */
#include "program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

std::string the_program;
std::string the_wine_folder;
int wine_failures_at_the_end = 0;

// Under Wine the options' own environment is not used. The English prefix is chosen before the
// user is looked at, so english_windows together with as_unprivileged_user gives "/english", not
// "/nobody".
std::vector<std::string> environment_for(const program_options& options) {
  if (the_wine_folder.empty()) return options.environment;
  const std::string home =
      the_wine_folder + (options.english_windows                          ? "/english"
                         : options.as_unprivileged_user && geteuid() == 0 ? "/nobody"
                                                                          : "/root");
  return {"HOME=" + home, "WINEPREFIX=" + home + "/prefix", "WINEDEBUG=-all",
          options.english_windows ? "LANG=en_US.UTF-8" : "LANG=ru_RU.UTF-8", "PATH=/usr/bin:/bin"};
}

// The build folder may lie where the user nobody cannot go (a clone under /root): such runs
// start a copy of the program from a folder everybody can read, removed at the end.
class program_copy_for_everybody {
 public:
  ~program_copy_for_everybody() {
    // With an error code remove_all reports a failed removal there instead of throwing out of a
    // destructor.
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }

  // The copy is made at the first call, and later calls return the same path.
  const std::string& of(const std::string& program) {
    if (copy_.empty()) {
      folder_ = "/tmp/replace-by-list-program-XXXXXX";
      // mkdtemp replaces the X's in place, so folder_ then holds the real name. It makes the
      // folder with mode 0700, and without the chmod the user nobody could not enter it.
      if (mkdtemp(folder_.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
      chmod(folder_.c_str(), 0755);
      copy_ = folder_ + "/" + std::filesystem::path(program).filename().string();
      std::filesystem::copy_file(program, copy_);
      chmod(copy_.c_str(), 0755);
    }
    return copy_;
  }

 private:
  std::string folder_;
  std::string copy_;
};

program_copy_for_everybody copy_for_everybody;

// Close-on-exec keeps the pipe ends made here out of the started program. The copies that dup2
// puts on 0, 1 and 2 do not carry the flag and survive. Otherwise the program would hold the
// writing end of its own standard input and never see it end.
void make_pipe(int ends[2]) {
  if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
}

// Reads what is ready on `descriptor` into `into`; false once it is closed.
bool read_some(int& descriptor, std::string& into) {
  char buffer[65536];
  const ssize_t count = read(descriptor, buffer, sizeof buffer);
  if (count > 0) {
    into.append(buffer, count);
    return true;
  }
  // An interrupted read says nothing about the stream, so it counts as still open.
  if (count < 0 && errno == EINTR) return true;
  close(descriptor);
  // The caller's descriptor is changed through the reference: poll skips a negative descriptor,
  // and the loops that wait for the streams to close test for it.
  descriptor = -1;
  return false;
}

// The descriptors that a thread of process `pid` sleeps on in a read or a poll, from its
// /proc/PID/task/TID/syscall: "running" while it runs, the call's number and arguments while
// it sleeps in one. A poll's descriptors are read from the process's memory, which a test
// running as the same user or as root may read.
std::vector<int> descriptors_slept_on(pid_t pid, const std::string& task) {
  std::ifstream call(task + "/syscall");
  std::string number;
  // "-1" stands for a thread that is blocked, but not in a system call.
  if (!(call >> number) || number == "running" || number == "-1") return {};
  unsigned long long arguments[2] = {};
  for (unsigned long long& argument : arguments) {
    std::string hexadecimal;
    if (!(call >> hexadecimal)) return {};
    argument = std::stoull(hexadecimal, nullptr, 16);
  }
  switch (std::stol(number)) {
    case SYS_read:
    case SYS_readv:
    case SYS_pread64:
    case SYS_preadv:
      return {static_cast<int>(arguments[0])};
#ifdef SYS_poll
    // Some architectures have no poll call of their own, only ppoll. Both take the address of the
    // array first and its length second.
    case SYS_poll:
#endif  // SYS_poll
    case SYS_ppoll: {
      // The length comes from another process, so at most 64 entries are taken.
      std::vector<pollfd> polled(std::min<unsigned long long>(arguments[1], 64));
      const int memory =
          open(("/proc/" + std::to_string(pid) + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
      if (memory < 0) return {};
      // The offset in /proc/PID/mem is the address in that process.
      const ssize_t size = pread(memory, polled.data(), polled.size() * sizeof(pollfd),
                                 static_cast<off_t>(arguments[0]));
      close(memory);
      std::vector<int> descriptors;
      // The size is tested before the cast, because a failed pread returns -1, which would become
      // a huge count. A short read gives fewer entries: 16 bytes are two of 8.
      for (std::size_t i = 0; size > 0 && i < static_cast<std::size_t>(size) / sizeof(pollfd); ++i)
        if (polled[i].fd >= 0 && (polled[i].events & POLLIN) != 0)
          descriptors.push_back(polled[i].fd);
      return descriptors;
    }
    default:
      return {};
  }
}

}  // namespace

// Has to come before anything that builds a command or an environment. An empty `wine_folder`
// means that the program runs natively.
void set_program_under_test(const std::string& program, const std::string& wine_folder) {
  the_program = program;
  the_wine_folder = wine_folder;
}

bool testing_a_windows_program() {
  return !the_wine_folder.empty();
}

// Wine's starter for 64-bit programs: wine64 on the PATH, or where Debian keeps it, or
// else plain wine.
std::string wine_command() {
  std::string folders = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin";
  folders += ":/usr/lib/wine";
  for (const char* name : {"wine64", "wine"}) {
    std::size_t start = 0;
    // The last folder has no colon after it, so its end is the length of the text. With
    // "/bin:/usr/lib/wine", 18 characters, the ends are 4 and 18, and the next start, 19, stops
    // the loop. Every folder is tried for wine64 before plain wine is looked for.
    while (start <= folders.size()) {
      const std::size_t end = std::min(folders.find(':', start), folders.size());
      const std::string candidate = folders.substr(start, end - start) + "/" + name;
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
      start = end + 1;
    }
  }
  return "wine";
}

std::vector<std::string> program_command() {
  // The program stays the last word, since the constructor of running_program replaces that word
  // with the copy for the user nobody.
  if (testing_a_windows_program()) return {wine_command(), the_program};
  return {the_program};
}

std::vector<std::string> windows_helper_command(const std::vector<std::string>& arguments) {
  std::vector<std::string> command = {
      wine_command(),
      std::filesystem::path(the_program).parent_path().string() + "/windows-file-helper.exe"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

running_program::running_program(const std::vector<std::string>& command, const std::string& folder,
                                 const program_options& options)
    : killed_after_seconds_(options.killed_after_seconds),
      started_(std::chrono::steady_clock::now()) {
  std::vector<std::string> arguments;
  std::vector<std::string> program = command;
  if (options.as_unprivileged_user && geteuid() == 0) {
    arguments = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
    program.back() = copy_for_everybody.of(program.back());
  }
  arguments.insert(arguments.end(), program.begin(), program.end());
  // The pointers lead into the strings of `arguments`, so they are taken once that vector has its
  // final size: growing it later would move the strings. The same holds for `environment` and
  // `envp`.
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = environment_for(options);
  std::vector<char*> envp;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);

  int input[2], output[2], error[2];
  make_pipe(input);
  make_pipe(output);
  make_pipe(error);
  // Writing to a program that has already ended then returns an error, which ends the writing
  // loops, instead of killing the test binary.
  signal(SIGPIPE, SIG_IGN);
  const int most_descriptors = static_cast<int>(std::min(sysconf(_SC_OPEN_MAX), 1L << 16));
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    dup2(input[0], 0);
    dup2(output[1], 1);
    dup2(error[1], 2);
    if (options.standard_input_closed) close(0);
    if (options.standard_output_closed) close(1);
    // Set after the fork, so the limits bind the child and what it starts, not the test binary.
    if (options.address_space_limit != 0) {
      const rlimit limit{options.address_space_limit, options.address_space_limit};
      setrlimit(RLIMIT_AS, &limit);
    }
    if (options.file_size_limit != 0) {
      const rlimit limit{options.file_size_limit, options.file_size_limit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (options.open_files_limit != 0) {
      // What the test runner left open would count against the limit.
      for (int descriptor = 3; descriptor < most_descriptors; ++descriptor) close(descriptor);
      const rlimit limit{options.open_files_limit, options.open_files_limit};
      setrlimit(RLIMIT_NOFILE, &limit);
    }
    // A test binary that a script started in the background ignores SIGINT, and the program
    // would keep that: it gets what a program started from a terminal gets.
    for (const int number : {SIGINT, SIGTERM, SIGHUP}) signal(number, SIG_DFL);
    // As in a shell, 126 and 127 tell that the command could not be started. _exit skips the
    // destructors of static objects; run in the child, the one of copy_for_everybody would delete
    // the folder the parent still uses.
    if (chdir(folder.c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // The parent has to give up the child's ends: while it held a writing end of an output pipe,
  // that pipe would never report its end and finish would wait for ever.
  close(input[0]);
  close(output[1]);
  close(error[1]);
  input_ = input[1];
  output_ = output[0];
  error_ = error[0];

  const std::string& typed = options.standard_input;
  // One write may take just a part of the text, so it goes on from what was taken.
  for (std::size_t written = 0; written < typed.size();) {
    const ssize_t count = write(input_, typed.data() + written, typed.size() - written);
    if (count <= 0) break;
    written += count;
  }
  if (!options.keep_standard_input_open) {
    close(input_);
    input_ = -1;
  }
}

running_program::~running_program() {
  // pid_ is still positive when finish was not called. The program is killed first, because finish
  // waits without a limit unless killed_after_seconds is set.
  if (pid_ > 0) {
    kill_now();
    finish();
  }
  for (int descriptor : {input_, output_, error_})
    if (descriptor >= 0) close(descriptor);
}

std::string running_program::read_standard_output_until(const std::string& wanted) {
  read_until(output_read_, output_, wanted);
  return output_read_;
}

std::string running_program::read_standard_error_until(const std::string& wanted) {
  read_until(error_read_, error_, wanted);
  return error_read_;
}

void running_program::read_until(const std::string& read, const int& stream,
                                 const std::string& wanted) {
  // `read` and `stream` refer to members that read_whatever_comes changes, so each call sees the
  // newest text and whether the stream has closed meanwhile.
  const auto done = [&] { return stream < 0 || read.find(wanted) != std::string::npos; };
  // For as long as wait_until waits: a program that never prints `wanted` fails the test
  // instead of holding it for ever.
  wait_until([&] { return done() || !read_whatever_comes(10) || done(); });
}

bool running_program::read_whatever_comes(int milliseconds) {
  pollfd watched[2] = {{output_, POLLIN, 0}, {error_, POLLIN, 0}};
  const int ready = poll(watched, 2, milliseconds);
  if (ready < 0) return errno == EINTR;
  // Any event leads to a read, a hang-up too: the read then returns 0 and closes the stream.
  if (output_ >= 0 && watched[0].revents != 0) read_some(output_, output_read_);
  if (error_ >= 0 && watched[1].revents != 0) read_some(error_, error_read_);
  return true;
}

void running_program::type(const std::string& text) {
  for (std::size_t written = 0; input_ >= 0 && written < text.size();) {
    const ssize_t count = write(input_, text.data() + written, text.size() - written);
    if (count <= 0) break;
    written += count;
  }
}

bool running_program::still_running_after(int milliseconds) {
  // The first look comes before any sleep, so 0 asks just for the present state. The time goes in
  // steps of 10 ms: for 25 it looks at 0, 10, 20 and 30.
  for (int waited = 0; !ended_; waited += 10) {
    int status = 0;
    rusage usage{};
    if (wait4(pid_, &status, WNOHANG, &usage) == pid_) {
      // A successful wait4 reaps the child and its status cannot be asked for again, so it is kept
      // here for finish.
      note_how_it_ended(status, usage);
      break;
    }
    if (waited >= milliseconds) break;
    usleep(10000);
  }
  return !ended_;
}

std::vector<std::string> running_program::files_waited_on() const {
  std::vector<std::string> files;
  if (pid_ <= 0 || ended_) return files;
  const std::string process = "/proc/" + std::to_string(pid_);
  std::error_code failed;
  // With an error code, a program that has gone meanwhile gives an empty list instead of an
  // exception. A descriptor closed before its link is read is passed over in the same way below.
  for (const auto& task : std::filesystem::directory_iterator(process + "/task", failed)) {
    for (const int descriptor : descriptors_slept_on(pid_, task.path().string())) {
      const std::string link = process + "/fd/" + std::to_string(descriptor);
      std::error_code unreadable;
      const std::filesystem::path file = std::filesystem::read_symlink(link, unreadable);
      if (!unreadable) files.push_back(file.string());
    }
  }
  return files;
}

bool running_program::waits_for_standard_input() const {
  struct stat pipe_status;
  if (input_ < 0 || fstat(input_, &pipe_status) != 0) return false;
  // Both ends of a pipe have the same inode, so the writing end kept here gives the name under
  // which /proc shows the program's reading end.
  const std::string pipe = "pipe:[" + std::to_string(pipe_status.st_ino) + "]";
  const std::vector<std::string> files = files_waited_on();
  return std::find(files.begin(), files.end(), pipe) != files.end();
}

void running_program::kill_now() {
  send_signal(SIGKILL);
}

void running_program::send_signal(int number) {
  // After the child is reaped its number may belong to another process, and kill with -1 would
  // signal every process the test may reach.
  if (pid_ > 0 && !ended_) ::kill(pid_, number);
}

bool running_program::signal_pending(int number) const {
  if (pid_ <= 0 || ended_) return false;
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  // The masks are hexadecimal with signal 1 in the lowest bit: SIGTERM, 15, is 0x4000.
  const unsigned long long bit = 1ULL << (number - 1);
  for (std::string line; std::getline(status, line);) {
    // Pending for the thread, or for the whole process as kill() makes it.
    if (line.rfind("SigPnd:", 0) == 0 || line.rfind("ShdPnd:", 0) == 0)
      if ((std::stoull(line.substr(7), nullptr, 16) & bit) != 0) return true;
  }
  return false;
}

char running_program::state() const {
  if (pid_ <= 0 || ended_) return '\0';
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The state follows the name, which is in parentheses and may hold anything.
  const std::size_t name_end = line.rfind(')');
  // In "7 (a b) S 1" the last parenthesis is at 6 and the letter at 8.
  return name_end != std::string::npos && name_end + 2 < line.size() ? line[name_end + 2] : '\0';
}

bool running_program::waiting_for_an_event() const {
  return state() == 'S';
}

bool running_program::stopped() const {
  return state() == 'T';
}

unsigned long long running_program::resident_bytes() const {
  if (pid_ <= 0 || ended_) return 0;
  std::ifstream statm("/proc/" + std::to_string(pid_) + "/statm");
  unsigned long long size = 0, resident = 0;
  statm >> size >> resident;
  // statm counts in pages: 250 pages of 4096 bytes are 1024000.
  return resident * static_cast<unsigned long long>(sysconf(_SC_PAGESIZE));
}

void running_program::note_how_it_ended(int status, const rusage& usage) {
  ended_ = true;
  // Linux gives ru_maxrss in units of 1024 bytes.
  peak_resident_bytes_ = static_cast<unsigned long long>(usage.ru_maxrss) * 1024;
  if (WIFEXITED(status)) exit_status_ = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) terminating_signal_ = WTERMSIG(status);
}

program_result running_program::finish() {
  // A program that still waits for input sees its end here and can go on to finish.
  if (input_ >= 0) {
    close(input_);
    input_ = -1;
  }
  while (output_ >= 0 || error_ >= 0) {
    int milliseconds = -1;
    if (killed_after_seconds_ > 0 && !hung_) {
      const auto left =
          started_ + std::chrono::seconds(killed_after_seconds_) - std::chrono::steady_clock::now();
      // Rounded up, so that the last fraction of a millisecond does not count as none left and
      // kill the program early: 0.4 ms waits 1. Time already overrun becomes 0, not a negative
      // number, which poll would take as no limit.
      milliseconds = static_cast<int>(
          std::max<long long>(0, std::chrono::ceil<std::chrono::milliseconds>(left).count()));
      if (milliseconds == 0) {
        // hung_ switches the guard off, so the loop goes on without a limit and collects what is
        // left in the pipes until they close.
        hung_ = true;
        kill_now();
        milliseconds = -1;
      }
    }
    if (!read_whatever_comes(milliseconds)) break;
  }
  program_result result;
  if (!ended_) {
    int status = 0;
    rusage usage{};
    wait4(pid_, &status, 0, &usage);
    note_how_it_ended(status, usage);
  }
  // Tells the destructor and the questions about a live program that there is no child any more.
  pid_ = -1;
  result.exit_status = exit_status_;
  result.terminating_signal = terminating_signal_;
  result.hung = hung_;
  result.peak_resident_bytes = peak_resident_bytes_;
  result.standard_output = output_read_;
  result.standard_error = error_read_;
  if (testing_a_windows_program() && result.exit_status == 127 &&
      result.standard_error.find("Inconsistency detected by ld.so") != std::string::npos)
    ++wine_failures_at_the_end;
  return result;
}

int runs_that_wine_failed_at_their_end() {
  return wine_failures_at_the_end;
}

program_result run_program(const std::string& folder, const program_options& options) {
  running_program program(program_command(), folder, options);
  return program.finish();
}

program_result run_command(const std::vector<std::string>& command, const std::string& folder) {
  program_options options;
  // Replaces the two ENTERs of the default, so the command finds its standard input empty.
  options.standard_input = "";
  running_program program(command, folder, options);
  return program.finish();
}

bool wait_until(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  // The condition is looked at before the deadline, so it is tried at least once. The minute is
  // checked between tries and does not cut short a try that blocks.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    usleep(2000);
  }
  return true;
}
