// Start-up of the program under Xvfb: the time from exec to the return of its
// first eglSwapBuffers and the peak resident memory, for the game on the
// packed demo data beside the bare SDL 1.2 + EGL program (tools/barewindow)
// that opens the same window and swaps once, on the same X server.
//
// Both are timed at the same mark: libkiv_swapmark.so, preloaded into each,
// writes a line when the first eglSwapBuffers has returned. The runs are
// interleaved (bare, game, game, bare, ...) before either benchmark reports;
// each benchmark then reports its program's runs, one per iteration. Each run
// ends with SIGTERM and must exit with 0.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "EfsPacker.h"

namespace fs = std::filesystem;

namespace {

struct Run {
  double seconds = 0;
  long peakKiB = 0;
  bool ok = false;
};

std::string g_display;
pid_t g_xvfb = -1;
fs::path g_root;

fs::path buildFolder() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path(); }

bool startXvfb() {
  if (g_xvfb > 0) return true;
  int fds[2];
  if (pipe(fds) != 0) return false;
  g_xvfb = fork();
  if (g_xvfb == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-nolisten", "tcp", "-screen", "0",
           "1280x1024x24", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  g_display = ":" + number;
  return !number.empty();
}

bool prepareData() {
  if (!g_root.empty()) return true;
  g_root = fs::temp_directory_path() / ("kiv-startup-bench-" + std::to_string(getpid()));
  fs::create_directories(g_root / "Data");
  fs::create_directories(g_root / "bin");
  std::string error;
  if (!EfsPacker::packFolder(std::string(KIV_SOURCE_ROOT) + "/demo",
                             (g_root / "Data" / "default.efs").string(), EfsPacker::Options(), error))
    return false;
  FILE* mode = std::fopen((g_root / "bin" / "windowmode").c_str(), "wb");
  if (!mode) return false;
  std::fputc('0', mode);
  std::fclose(mode);
  return true;
}

// Runs the program until `mark` shows in its output, then ends it.
Run runUntil(const std::string& program, const std::vector<std::string>& argv, const std::string& mark) {
  Run run;
  int out[2];
  if (pipe(out) != 0) return run;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    dup2(out[1], 2);
    close(out[0]);
    close(out[1]);
    setenv("DISPLAY", g_display.c_str(), 1);
    setenv("HOME", (g_root / "home").c_str(), 1);
    setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 1);
    setenv("LD_PRELOAD", KIV_SWAPMARK, 1);
    std::vector<char*> args;
    std::vector<std::string> copies = argv;
    for (std::string& a : copies) args.push_back(a.data());
    args.push_back(nullptr);
    execv(program.c_str(), args.data());
    _exit(127);
  }
  close(out[1]);
  std::string text;
  char buffer[4096];
  pollfd p{out[0], POLLIN, 0};
  while (text.find(mark) == std::string::npos && poll(&p, 1, 30000) > 0) {
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  run.ok = text.find(mark) != std::string::npos;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  kill(pid, SIGTERM);
  // Drain the rest so that the child never blocks on a full pipe.
  while (read(out[0], buffer, sizeof buffer) > 0) {
  }
  close(out[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  run.peakKiB = usage.ru_maxrss;
  run.ok = run.ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

constexpr int kRuns = 8;
const char kMark[] = "kiv-swapmark: first eglSwapBuffers returned";

struct Program {
  std::string exe;
  std::vector<std::string> argv;
};

Program bareWindow() {
  const std::string exe = (buildFolder() / "tools" / "barewindow").string();
  return {exe, {exe}};
}

// Started as bin/Brindlemoor so that it finds the windowed "windowmode".
Program game() {
  return {(buildFolder() / "game" / "Brindlemoor").string(),
          {(g_root / "bin" / "Brindlemoor").string(), (g_root / "Data").string()}};
}

// kRuns runs of each program, interleaved; index 0 the bare window, 1 the
// game. Empty when the X server or the data could not be made.
const std::vector<Run>* interleavedRuns() {
  static std::vector<Run> runs[2];
  static bool done = false;
  if (!done) {
    done = true;
    if (!startXvfb() || !prepareData()) return nullptr;
    const Program programs[2] = {bareWindow(), game()};
    for (int k = 0; k < kRuns; ++k)
      for (int side : {k % 2, 1 - k % 2})
        runs[side].push_back(runUntil(programs[side].exe, programs[side].argv, kMark));
  }
  return runs[0].empty() ? nullptr : runs;
}

void report(benchmark::State& state, int side) {
  const std::vector<Run>* runs = interleavedRuns();
  if (!runs) return state.SkipWithError("no Xvfb or no demo archive");
  long peak = 0;
  size_t at = 0;
  bool right = true;
  for (auto _ : state) {
    const Run& run = runs[side][at++ % runs[side].size()];
    right = right && run.ok;
    state.SetIterationTime(run.seconds);
    peak = std::max(peak, run.peakKiB);
  }
  if (!right) state.SkipWithError("a run did not reach the first eglSwapBuffers or did not end with 0");
  state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
}

void BM_BareSdlEglWindow(benchmark::State& state) { report(state, 0); }
void BM_GameToFirstFrame(benchmark::State& state) { report(state, 1); }

}  // namespace

BENCHMARK(BM_BareSdlEglWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRuns);
BENCHMARK(BM_GameToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRuns);

// Ends the private X server and the temporary data once every run is done.
struct Cleanup {
  ~Cleanup() {
    if (g_xvfb > 0) {
      kill(g_xvfb, SIGTERM);
      waitpid(g_xvfb, nullptr, 0);
    }
    if (!g_root.empty()) fs::remove_all(g_root);
  }
} g_cleanup;
