// The one formatter of texts from data with integer arguments (string-table
// formats): %d, %i, %u and %x with the flags "-+ #0", a width and a
// precision (digits only), and "%%". Any other conversion ("%s", "%n", a "*"
// width, a length modifier) and a conversion past the last integer given is
// copied literally and reported through `copiedLiterally`. Widths and
// precisions are capped at 255. Never hands data to the C formatter.
#pragma once
#include <span>
#include <string>

std::string formatInts(const char* format, std::span<const int> ints, bool* copiedLiterally = nullptr);
