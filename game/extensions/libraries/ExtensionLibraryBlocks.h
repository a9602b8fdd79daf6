// The compiled blocks of the four extensions' script libraries: the blocks
// the stubs of the libraries' SWFs select.
#pragma once

namespace Nerith {
struct AotAbcDescriptorTable;
}

const Nerith::AotAbcDescriptorTable& extensionLibraryBlocks();
