// The process's one fontconfig configuration, which every lookup of the
// system's faces goes through: loaded on first use and given back at exit,
// with fontconfig's own blocks (only FcFini frees them; a second
// configuration, or fontconfig's default one, would be left to leak).
#pragma once

#include <fontconfig/fontconfig.h>

namespace ioskit {

// Null when fontconfig cannot load its configuration.
FcConfig* fontConfiguration();

}  // namespace ioskit
