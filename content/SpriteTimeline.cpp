#include "content/SpriteTimeline.h"

#include <cstdio>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "player/CorePlayer.h"

namespace {

// Symbols inside symbols: deeper than this is damaged content (a sprite
// that places itself), not art. The nested first frames run on the stack.
constexpr int kMaxNesting = 64;

int timelineNesting(const SObject* node) {
    int nesting = 0;
    for (const SObject* up = node; up != nullptr && nesting <= kMaxNesting; up = up->parent()) {
        const ScriptThread* thread = up->thread();
        if (thread != nullptr && thread->rootNode() == up && thread != thread->scriptPlayer())
            nesting++;
    }
    return nesting;
}

void reportTooDeep() {
    static bool told = false;
    if (!told) {
        told = true;
        std::fprintf(stderr, "Display list: sprites nested deeper than %d levels get no timeline\n", kMaxNesting);
    }
}

}  // namespace

bool startSpriteTimeline(DisplayList* list, SObject* node) {
    SCharacter* symbol = node->character();
    if (list == nullptr || symbol == nullptr || symbol->kind() != SCharacter::kSprite || symbol->dataLength() <= 0)
        return true;
    ScriptPlayer* content = symbol->movie();
    // A symbol whose tags lie in no loaded data (made by the engine) has
    // nothing to play.
    if (content == nullptr || symbol->dataLength() == SCharacter::kUnknownDataLength ||
        int64_t(symbol->dataPosition()) + symbol->dataLength() > content->parser().bufferLength())
        return true;
    if (timelineNesting(node) >= kMaxNesting) {
        reportTooDeep();
        return true;
    }
    CorePlayer* player = list->player();
    // Made playing: it joins the player's timeline table.
    ScriptThread* timeline = ScriptThread::create(player, content);
    player->timelineTable().add(timeline);
    timeline->setParentThread(node->thread());
    timeline->setRootNode(node);
    node->setThread(timeline);
    timeline->attachDisplayList(list, false);
    timeline->setDepth(node->depth());
    timeline->parser().shareBuffer(content->parser());
    const int32_t start = symbol->dataPosition();
    timeline->setStream(start, start + symbol->dataLength(), content->streamOffset());
    timeline->setFrameCount(symbol->frameCount);
    // The place record's clip actions belong to the new timeline; the
    // construct event comes before its first frame is built.
    if (node->clipActionsEnd() > node->clipActionsStart())
        timeline->setClipActions(node->clipActionsStart(), node->clipActionsEnd());
    timeline->fireConstructEvent();
    return timeline->seekFrame(0, false) != ScriptThread::kStatusContentError;
}
