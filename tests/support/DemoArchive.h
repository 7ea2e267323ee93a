// The game's start-up data for tests: demo/ packed into a default.efs in a
// fresh folder under the test temp dir, the archive mounted and the resource
// manager's data path pointed there (no loose files beside the archive).
#pragma once
#include <string>

// The data root ending in "/", or "" with error filled in when packing or
// mounting failed.
std::string mountPackedDemoArchive(const std::string& folderName, std::string& error);
