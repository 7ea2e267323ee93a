// The game's start-up data for tests: demo/ with the demo fonts' faces (as
// make-demo-data.sh stages them) packed into a default.efs in a fresh folder
// under the test temp dir, the archive mounted and the resource
// manager's data path pointed there (no loose files beside the archive).
#pragma once
#include <string>

// Where Debian's fonts-dejavu-core puts the demo fonts' faces.
constexpr const char* kDemoFaceFolder = "/usr/share/fonts/truetype/dejavu/";

// The data root ending in "/", or "" with error filled in when packing or
// mounting failed.
std::string mountPackedDemoArchive(const std::string& folderName, std::string& error);
