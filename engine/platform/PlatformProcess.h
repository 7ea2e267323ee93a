// Starting the running program again. Main thread, after an orderly
// shut-down.
#pragma once
#include <string>

namespace Platform {

// The running program's file, links resolved (/proc/self/exe); empty when it
// cannot be read. Any thread.
std::string programFile();

// Replaces this process by a new run of the same program file with the same
// argument vector (execv of /proc/self/exe: no shell, no quoting, argv[0]
// kept). Returns only when that fails, with false.
bool relaunchProgram(char* const* argv);

}  // namespace Platform
