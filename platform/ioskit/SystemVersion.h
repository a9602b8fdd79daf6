// Numeric comparison of system version strings ("3.1" < "7.0" < "10.2"):
// dot-separated numbers compared one by one, missing ones as 0.
#pragma once

#include <string_view>

namespace ioskit {

// Negative, zero or positive as a is lower than, equal to or higher than b.
int compareVersions(std::string_view a, std::string_view b);
// Whether the installed device's system version is at least the version.
bool systemVersionAtLeast(std::string_view version);

}  // namespace ioskit
