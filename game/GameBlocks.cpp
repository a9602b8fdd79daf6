#include "game/GameBlocks.h"

#include "GameGlue.h"
#include "TweenLibraryGlue.h"

namespace game {

namespace {

const Nerith::AotAbcDescriptor* const kGameBlocks[] = {&Tweening::TweenLibraryAbc::aotAbcDescriptor,
                                                       &Game::GameAbc::aotAbcDescriptor};
const Nerith::AotAbcDescriptorTable kGameBlockTable{kGameBlocks, 2};

}  // namespace

const Nerith::AotAbcDescriptorTable& gameContentBlocks() {
    return kGameBlockTable;
}

}  // namespace game
