#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace plumora::testing {

// A program run as a child process, its standard output on a pipe to the test.
class ChildProcess {
 public:
  struct End {
    int exitStatus = -1;  // -1 when a signal ended it
    int signal = 0;
  };

  ChildProcess(const std::string& program, const std::vector<std::string>& args) {
    int ends[2] = {-1, -1};
    if (::pipe(ends) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(ends[1], STDOUT_FILENO);
      ::close(ends[0]);
      ::close(ends[1]);
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(ends[1]);
    output_ = ::fdopen(ends[0], "r");
  }
  // A child the test did not wait for is killed.
  ~ChildProcess() {
    if (pid_ > 0 && !end_) {
      signal(SIGKILL);
      wait();
    }
    if (output_) std::fclose(output_);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The next line it printed, without its newline; none once its output has ended.
  std::optional<std::string> readLine() {
    std::string line;
    for (int c; output_ && (c = std::fgetc(output_)) != EOF;) {
      if (c == '\n') return line;
      line += static_cast<char>(c);
    }
    return line.empty() ? std::nullopt : std::optional<std::string>(line);
  }

  // Everything it prints from here until its output ends.
  std::string readAll() {
    std::string all;
    while (const auto line = readLine()) all += *line + "\n";
    return all;
  }

  void signal(int number) { ::kill(pid_, number); }

  End wait() {
    if (!end_) {
      int status = 0;
      ::waitpid(pid_, &status, 0);
      end_ = End{};
      if (WIFEXITED(status)) end_->exitStatus = WEXITSTATUS(status);
      if (WIFSIGNALED(status)) end_->signal = WTERMSIG(status);
    }
    return *end_;
  }

 private:
  pid_t pid_ = -1;
  FILE* output_ = nullptr;
  std::optional<End> end_;
};

}  // namespace plumora::testing
