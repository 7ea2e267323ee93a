// Runs a program as a child of the test: its own argv[0] (so that files
// "beside the program" can live in a temporary folder), extra environment,
// stderr and stdout captured to a file, a bounded wait for its end.
#pragma once
#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();  // kills a child that is still running
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts `program` with the argument vector `argv` (argv[0] included) and
  // the test's environment with `env` set on top (an empty value unsets).
  // Output goes to outputPath (stdout and stderr together).
  bool start(const std::string& program, const std::vector<std::string>& argv,
             const std::map<std::string, std::string>& env, const std::string& outputPath);
  pid_t pid() const { return m_pid; }
  bool running();
  void signal(int sig);
  // Waits up to timeoutMs. True when the child ended; then exited() tells
  // whether it exited (not killed by a signal) and exitCode() its code.
  bool wait(int timeoutMs);
  bool exited() const { return m_exited; }
  int exitCode() const { return m_code; }
  int termSignal() const { return m_signal; }

 private:
  pid_t m_pid = -1;
  bool m_exited = false;
  int m_code = -1;
  int m_signal = 0;
};

// The whole content of a file, empty when it cannot be read.
std::string readWholeFile(const std::string& path);
// Polls until the file contains `text` or timeoutMs passes.
bool waitForFileText(const std::string& path, const std::string& text, int timeoutMs);
