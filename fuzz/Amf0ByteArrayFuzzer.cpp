// libFuzzer target for ByteArray.readObject in object encoding 0, through
// the player's toplevel. The input is the array's bytes; values are read
// until the array runs out or a read raises (the expected end of bad
// bytes). Each value read is written to a second array, which must read
// back to where its writes ended. Anything else (a
// crash, a sanitizer report, an abort, a hang) is a finding. One player
// serves every input (SharedScriptPlayer.h).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "CoreLibraryConstants.h"
#include "SharedScriptPlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/objects/ClassClosure.h"

namespace {

using PlayerScript::PlayerToplevel;

scriptfuzz::SharedScriptPlayer* g_byteArrayShared = nullptr;

// The most values one input reads.
constexpr int kMaxValues = 64;

Nerith::ByteArrayObject* newAmf0Array(PlayerToplevel* toplevel) {
    Nerith::ClassClosure* cls = toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId);
    auto* array = static_cast<Nerith::ByteArrayObject*>(cls->constructNoArguments());
    array->set_objectEncoding(0);
    return array;
}

void readValues(PlayerToplevel* toplevel, const uint8_t* data, size_t size) {
    Nerith::AvmCore* core = toplevel->core();
    Nerith::ByteArrayObject* input = nullptr;
    Nerith::ByteArrayObject* output = nullptr;
    Nerith::tryCatch(
        core, Nerith::TryFrame::kCatchAll,
        [&] {
            input = newAmf0Array(toplevel);
            output = newAmf0Array(toplevel);
            input->store().write(data, uint32_t(size));
            input->set_position(0);
        },
        [&](Nerith::Exception*) { std::abort(); });
    for (int i = 0; i < kMaxValues && input->store().available() > 0; i++) {
        Nerith::TaggedValue value = Nerith::kUndefinedValue;
        bool read = false;
        Nerith::tryCatch(
            core, Nerith::TryFrame::kCatchAll,
            [&] {
                value = input->readObject();
                read = true;
            },
            [&](Nerith::Exception*) {});
        if (!read)
            return;
        // What reads is a value the writer can write (a few kinds, such as
        // objects whose getters raise, refuse; that ends the input).
        bool written = false;
        Nerith::tryCatch(
            core, Nerith::TryFrame::kCatchAll,
            [&] {
                const uint32_t start = output->get_position();
                output->writeObject(value);
                output->set_position(start);
                written = true;
            },
            [&](Nerith::Exception*) {});
        if (!written)
            return;
        // The written value reads back to its end; a read that raises ends
        // the input.
        bool readBack = false;
        Nerith::tryCatch(
            core, Nerith::TryFrame::kCatchAll,
            [&] {
                output->readObject();
                readBack = true;
            },
            [&](Nerith::Exception*) {});
        if (readBack && output->get_position() != output->get_length())
            std::abort();
        if (!readBack)
            return;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_byteArrayShared = &scriptfuzz::openSharedScriptPlayer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 20))
        return 0;
    scriptfuzz::runOnSharedScriptPlayer(*g_byteArrayShared, [&](scriptfuzz::SharedScriptPlayer& shared) {
        readValues(shared.toplevel, data, size);
    });
    return 0;
}
