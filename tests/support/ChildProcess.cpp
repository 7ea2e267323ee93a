/*
 * Forks a child, runs the program in it with execv and then tracks it through its process id.
 * m_pid is above zero only while there is a child left to reap. running() is the one place that
 * reaps it and records how it ended; wait() and the destructor both go through it, so the exit
 * state means something only after one of them has seen the end.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

ChildProcess::~ChildProcess() {
  if (m_pid > 0 && running()) {
    kill(m_pid, SIGKILL);
    wait(5000);
  }
}

bool ChildProcess::start(const std::string& program, const std::vector<std::string>& argv,
                         const std::map<std::string, std::string>& env, const std::string& outputPath) {
  std::vector<char*> args;
  std::vector<std::string> copies = argv;
  // execv wants writable char pointers. These point into copies, so that vector must stay alive
  // and unresized until the exec.
  for (std::string& a : copies) args.push_back(a.data());
  args.push_back(nullptr);
  m_pid = fork();
  if (m_pid == 0) {
    // Linux sends this signal when the thread that forked ends, so start the child from a thread
    // that outlives it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    for (const auto& [name, value] : env) {
      if (value.empty())
        unsetenv(name.c_str());
      else
        setenv(name.c_str(), value.c_str(), 1);
    }
    const int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
      dup2(out, 1);
      dup2(out, 2);
      close(out);
    }
    const int in = open("/dev/null", O_RDONLY);
    if (in >= 0) dup2(in, 0);
    execv(program.c_str(), args.data());
    // Reached only when execv fails. _exit skips the exit handlers and stdio buffers inherited
    // from the test process.
    _exit(127);
  }
  return m_pid > 0;
}

bool ChildProcess::running() {
  if (m_pid <= 0) return false;
  int status = 0;
  // With WNOHANG the call returns 0 at once while the child still runs.
  const pid_t r = waitpid(m_pid, &status, WNOHANG);
  if (r == 0) return true;
  if (r == m_pid) {
    m_exited = WIFEXITED(status);
    m_code = m_exited ? WEXITSTATUS(status) : -1;
    m_signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }
  // A reaped id may be given to another process, so it is forgotten here and signal() then does
  // nothing.
  m_pid = -1;
  return false;
}

void ChildProcess::signal(int sig) {
  if (m_pid > 0) kill(m_pid, sig);
}

bool ChildProcess::wait(int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (running()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

std::string readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool waitForFileText(const std::string& path, const std::string& text, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (readWholeFile(path).find(text) != std::string::npos) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}
