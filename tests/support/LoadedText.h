// The whole file through IOFile::loadFile (archives first, then native) as
// text; "<null>" when nothing was found.
#pragma once
#include <string>

std::string loadedText(const std::string& name);
