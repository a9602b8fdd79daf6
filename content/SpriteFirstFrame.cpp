#include "content/SpriteFirstFrame.h"

#include "content/PlaceRecordReader.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/parsing/SwfStreamParser.h"
#include "content/SwfTagCodes.h"
#include "display/DisplayList.h"
#include "display/PlaceInfo.h"
#include "display/SObject.h"
#include "player/CorePlayer.h"

namespace {

// Symbols inside symbols: deeper than this is damaged content, not art.
constexpr int kMaxNesting = 64;

int placeVersion(int code) {
    switch (code) {
        case SwfTag::kPlaceObject2:
            return 2;
        case SwfTag::kPlaceObject3:
            return 3;
        case SwfTag::kPlaceObject4:
            return 4;
        default:
            return 0;
    }
}

void placeFirstFrame(CorePlayer* player, DisplayList* list, SObject* sprite, int nesting) {
    SCharacter* character = sprite->character();
    if (character == nullptr || character->kind() != SCharacter::kSprite || character->dataLength() <= 0)
        return;
    ScriptPlayer* content = character->movie();
    if (content == nullptr || nesting > kMaxNesting)
        return;
    // Text children find their fonts through the content of the symbol.
    if (sprite->thread() == nullptr)
        sprite->setThread(content);
    SwfStreamParser in;
    in.shareBuffer(content->parser());
    in.position = character->dataPosition();
    const int32_t limit = character->dataPosition() + character->dataLength();
    while (in.position < limit) {
        const int code = in.readTagHeader(limit);
        if (code < 0) {
            player->setContentError();
            return;
        }
        if (code == SwfTag::kShowFrame || code == SwfTag::kEnd)
            return;
        const int32_t end = in.end;
        PlaceInfo info;
        const int version = placeVersion(code);
        if (version != 0 && readPlaceObject2(in, content, player, version, info) && !in.overrun &&
            !(info.flags & PlaceInfo::kMove) && info.character != nullptr) {
            if (SObject* child = list->placeObject(sprite, info))
                placeFirstFrame(player, list, child, nesting + 1);
        }
        if (in.overrun) {
            player->setContentError();
            return;
        }
        in.position = end;
    }
}

}  // namespace

void placeSpriteFirstFrame(CorePlayer* player, SObject* sprite) {
    if (DisplayList* list = player->displayList())
        placeFirstFrame(player, list, sprite, 0);
}
