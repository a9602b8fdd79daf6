// The faces of a font family, as the phone's font class lists them for a
// family name (fontNamesForFamilyName:): for the device's families their
// PostScript names from the device font list; for another installed family
// (a test's) fontconfig's faces of exactly that family; by PostScript name,
// in name order.
#pragma once

#include <string>
#include <vector>

namespace ioskit {

// The family of the system font, which text shows in when it names none.
inline constexpr const char* kSystemFontFamily = "Helvetica Neue";

// Empty for a family the system does not have.
std::vector<std::string> fontNamesForFamilyName(const std::string& family);
// The family's first face whose name says bold or italic as asked; the
// family's own name when none does or neither is asked.
std::string faceForStyle(const std::string& family, bool bold, bool italic);

}  // namespace ioskit
