// The data lint: checks an unpacked data folder (the packages as folders,
// such as demo/) against the names the game code relies on (GameDataNames.h)
// and the game flow against its own rules: the packages, state files,
// furniture sounds, the classes of the fixed-id actors of every state file
// and the string-table formats the code fills in. Each fault is one line
// "file: name: problem"; a clean folder gives none.
#pragma once
#include <string>
#include <vector>

// Appends one line per fault found under root (a folder path, with or
// without a trailing "/").
void lintData(const std::string& root, std::vector<std::string>& faults);

// Checks one format the code fills in: only integer conversions (d, i, u, x,
// X, o, c with flags, width and precision digits) and "%%", at most
// intArguments of them. Appends "file: format: problem" for the table entry.
void lintFormat(const char* format, int intArguments, std::vector<std::string>& faults);
