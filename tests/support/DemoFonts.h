// The demo fonts for tests: the two DejaVu faces that make-demo-data.sh
// stages into Common/Fonts/ (from Debian's fonts-dejavu-core) and the demo's
// Common/Fonts/Fonts.font ("Body": DejaVu Sans 24, "Mono": DejaVu Sans Mono
// 16, both texture fonts).
#pragma once
#include <string>

class GxFontResource;

namespace DemoFonts {

// Absolute paths of the installed faces and of the demo's definition file.
std::string sansPath();
std::string monoPath();
std::string definitionPath();
// The face ids the definition names.
constexpr const char* kSansId = "Common/Fonts/DejaVuSans.ttf";
constexpr const char* kMonoId = "Common/Fonts/DejaVuSansMono.ttf";
constexpr const char* kDefinitionId = "Common/Fonts/Fonts.font";

// Copies the two faces and Fonts.font into dataRoot/Common/Fonts/ (as the
// demo data has them); false when a file cannot be read or written.
bool stage(const std::string& dataRoot);

// Gives the resource manager both faces and Fonts.font under their ids and
// post-loads them: the fonts "Body" and "Mono" exist after. Needs the data
// and graphics resource types registered, the XML root tag "KIV" and a GL
// context. Returns the font resource, null when something is missing.
GxFontResource* load();

}  // namespace DemoFonts
