// The compiled bodies of the library's root class: the document class of
// its SWF, which nothing in the program calls.
#include "GameServiceLibraryConstants.h"
#include "GameServiceLibraryGlue.h"
#include "game/extensions/support/ExtensionScripts.h"

namespace GameServiceExtension::GameServiceLibraryAbc::Compiled {

namespace {

namespace Abc = GameServiceExtension::GameServiceLibraryAbc;

}  // namespace

EXTENSION_LIBRARY_ROOT_BODIES(
    _7d7712dc56a9c8a841d4998cbaf3a7411e6020e5bed06a8e5879574ea7f43b52_zarvo_display_Sprite,
    Script_GameServiceRoot)

}  // namespace GameServiceExtension::GameServiceLibraryAbc::Compiled
