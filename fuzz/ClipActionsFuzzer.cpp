// libFuzzer target: a clip-actions field from outside, read as SWF 5
// (16-bit event flags) or SWF 6 (32-bit). The first byte chooses the
// version (bit 0) and the key a key-press dispatch looks for; the rest is
// the field. Every event bit is dispatched, and the load and enter-frame
// lookup walks the records too: nothing may be read outside the field.
//
// Each input's own player and collector (PlayerFuzzEnvironment.h) and
// libFuzzer's bookkeeping of the edges they pass cost about a millisecond of
// it, most of what an input costs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "PlayerFuzzEnvironment.h"
#include "content/ButtonRecordReader.h"
#include "content/ScriptPlayer.h"
#include "player/CorePlayer.h"
#include "player/legacy/ClipActionList.h"

namespace {

void dispatchField(CorePlayer& player, const uint8_t* data, int32_t size) {
    if (size < 1)
        return;
    const int32_t version = data[0] & 1 ? 6 : 5;
    const int32_t key = data[0] >> 1;
    // A copy of exactly the field's bytes, so that a read past them is seen.
    std::vector<uint8_t> field(data + 1, data + size);
    ScriptPlayer* content = ScriptPlayer::create(&player);
    content->setSwfVersion(version);
    ClipActionList* list = ClipActionList::create(player.gc());
    list->setOwner(content);
    list->addBlock(field.data(), int32_t(field.size()), 0, version);
    for (int bit = 0; bit < 32; bit++)
        list->dispatch(uint32_t(1) << bit, key, bit & 1, nullptr);
    list->hasActionAt(field.data(), -1);
    ClipActionReader reader(field.data(), 0, int32_t(field.size()), version);
    uint32_t events = 0;
    ButtonActionList actions;
    while (reader.next(events, actions)) {
        if (actions.position < 0 || actions.length < 0 || actions.position + actions.length > int32_t(field.size()))
            std::abort();
    }
    player.clearActionQueues();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    playerfuzz::initPlayerEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    playerfuzz::runOnPlayer(data, size, &dispatchField);
    return 0;
}
