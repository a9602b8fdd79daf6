// The SWF device-font aliases ("_sans" and its kin, also in their
// Japanese forms) as the platform's family names.
#pragma once

#include <string>
#include <string_view>

// The platform family a text field's face name stands for; any name that
// is no alias is its own family. Aliases compare without ASCII case.
std::string mapDeviceFontName(std::string_view name);
// The same for the text engine, whose "_sans" is "Arial".
std::string mapEngineDeviceFontName(std::string_view name);
