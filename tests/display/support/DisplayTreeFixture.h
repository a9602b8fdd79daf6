// A headless player whose main display list the display tests build trees
// on, with contents of a chosen SWF version to own the characters.
#pragma once

#include <cstdint>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/PlaceInfo.h"
#include "display/SObject.h"
#include "tests/player/PlayerTestSupport.h"

namespace display_testing {

class DisplayTreeTest : public player_testing::PlayerTest {
protected:
    // body(player, list) on the player's main display list.
    template <class Body>
    void withDisplayList(Body&& body) {
        ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) { body(player, *player.displayList()); }));
    }

    static ScriptPlayer* contentOfVersion(CorePlayer& player, int version, bool scriptVersion3) {
        ScriptPlayer* content = ScriptPlayer::create(&player);
        content->setSwfVersion(version);
        content->setScriptVersion3(scriptVersion3);
        return content;
    }

    static PlaceInfo placeOf(SCharacter* character, int32_t depth, const char* name = nullptr) {
        PlaceInfo info;
        info.flags = PlaceInfo::kHasCharacter | PlaceInfo::kHasMatrix | (name ? PlaceInfo::kHasName : 0);
        info.character = character;
        info.depth = depth;
        info.name = name;
        return info;
    }
};

}  // namespace display_testing
