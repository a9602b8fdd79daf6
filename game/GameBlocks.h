// The compiled script blocks of the game's root content: the tweening
// library and the game. The program that runs the game's bundle hands them
// to the runtime, whose core selects them by the root SWF's DoABC stubs.
#pragma once

namespace Nerith {
struct AotAbcDescriptorTable;
}

namespace game {

const Nerith::AotAbcDescriptorTable& gameContentBlocks();

}  // namespace game
