// libFuzzer target: random calls of the legacy text, clip, colour,
// movie-clip and selection natives (TextField, TextFormat, StyleSheet,
// ColorTransform, Transform, Color, MovieClip, Button, Video, TextSnapshot
// and Selection) on a small stage. The first byte picks the content's SWF
// version; a few clips and a text field are made under the root, then each
// call reads a class, a method index, a this value and up to six arguments
// from a pool of values, and its result joins the pool. Values are
// integers, numbers (NaN, infinities, large depths), texts (paths, names,
// style-sheet rules), specials, objects with geometry members, and the
// clips. Anything the natives do (a crash, a sanitizer report, an abort, a
// hang) with such calls is a finding. Each input has a player of its own
// (LegacyNativeCalls.h).
//
// Each input's own player and collector (PlayerFuzzEnvironment.h) and
// libFuzzer's bookkeeping of the edges they pass cost about a millisecond of
// it; the calls, text fields and clips of the stage cost some three more.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>

#include "LegacyNativeCalls.h"
#include "content/ScriptPlayer.h"
#include "legacy/ScriptObject.h"
#include "legacy/natives/NativeDispatchers.h"
#include "player/CorePlayer.h"

namespace {

using legacyfuzz::FuzzBytes;

constexpr int kClipCallsPerInput = 48;
constexpr int kClipPoolSize = 16;
constexpr intptr_t kFontListMethod = 201;

const NativeFunction kClipDispatchers[] = {
    &TextFieldNatives::dispatch,      &TextFormatNatives::dispatch, &StyleSheetNatives::dispatch,
    &ColorTransformNatives::dispatch, &TransformNatives::dispatch,  &ColorNatives::dispatch,
    &MovieClipNatives::dispatch,      &ButtonNatives::dispatch,     &VideoNatives::dispatch,
    &TextSnapshotNatives::dispatch,   &SelectionNatives::dispatch,
};

// Method indices the classes use: low ones, and the property and method
// ranges from 100 to 503.
const intptr_t kMethodBases[] = {0, 100, 200, 300, 400, 500};

const char* const kClipTexts[] = {"",
                                  "a",
                                  "_level0.a",
                                  "_root",
                                  "b",
                                  "p{color:#FF0000}",
                                  "h1,h2{font-family:serif}",
                                  "#ff0000",
                                  "serif, mono",
                                  "CENTER",
                                  "multiply",
                                  "ALWAYS",
                                  "dynamic",
                                  "_level0"};

ScriptObject* geometryObject(CorePlayer& player, FuzzBytes& input) {
    ScriptObject* object = player.newScriptObject(0);
    for (const char* name : {"x", "y", "width", "height", "a", "b", "c", "d", "tx", "ty", "ra", "rb"}) {
        ScriptAtom value;
        value.setDouble(&player, double(int8_t(input.byte())));
        object->setMemberByName(name, value, 0);
    }
    return object;
}

ScriptAtom makeClipValue(CorePlayer& player, FuzzBytes& input, const ScriptAtom* pool) {
    static const double kSpecial[] = {std::numeric_limits<double>::quiet_NaN(),
                                      INFINITY,
                                      -INFINITY,
                                      -0.0,
                                      2147483647.0,
                                      -16385.0,
                                      2130706428.0,
                                      12.5};
    ScriptAtom value = ScriptAtom::undefined();
    switch (input.byte() % 9) {
        case 0:
            value.setInt(&player, int8_t(input.byte()));
            break;
        case 1:
            value.setDouble(&player, input.number());
            break;
        case 2:
            value.setDouble(&player, kSpecial[input.byte() % std::size(kSpecial)]);
            break;
        case 3:
            value.setCString(&player, kClipTexts[input.byte() % std::size(kClipTexts)],
                             player.getContentVersion());
            break;
        case 4:
            value = (input.byte() & 1) != 0 ? ScriptAtom::null() : ScriptAtom::boolean(input.byte() & 1);
            break;
        case 5:
            value = ScriptAtom::ofObject(geometryObject(player, input));
            break;
        case 6: {
            ScriptObject* array = player.newArray(0);
            const int count = input.byte() % 4;
            for (int i = 0; i < count; i++)
                array->pushElement(pool[input.byte() % kClipPoolSize], 0);
            value = ScriptAtom::ofObject(array);
            break;
        }
        case 7:
            value = pool[input.byte() % kClipPoolSize];
            break;
        default:
            break;
    }
    return value;
}

void callClipNatives(CorePlayer& player, FuzzBytes& input) {
    legacyfuzz::ValuePool pool(player, kClipPoolSize);
    ScriptAtom root;
    root.setMovieClip(player.rootPlayer());
    pool.set(0, root);
    // A text field under the root to work on, beside the root itself.
    ScriptAtom fieldArguments[6];
    fieldArguments[0].setCString(&player, "a", player.getContentVersion());
    for (int i = 1; i < 6; i++)
        fieldArguments[i].setInt(&player, 10 * i);
    pool.set(1, legacyfuzz::callNative(player, &TextFieldNatives::dispatch, 200, root, fieldArguments, 6,
                                       false, true));
    for (int i = 2; i < kClipPoolSize && !input.atEnd(); i++)
        pool.set(i, makeClipValue(player, input, pool.atoms()));
    const legacyfuzz::CallShape shape{kClipCallsPerInput, 6, 2};
    legacyfuzz::runFuzzedCalls(
        player, input, pool, shape,
        [](FuzzBytes& bytes, legacyfuzz::FuzzedCall& call) {
            call.dispatcher = kClipDispatchers[bytes.byte() % std::size(kClipDispatchers)];
            call.method = kMethodBases[bytes.byte() % std::size(kMethodBases)] + bytes.byte() % 64;
        },
        [](legacyfuzz::FuzzedCall& call) {
            // The font library's listing (getFontList) leaves an allocation
            // of its own behind on every call; it is not fuzzed here.
            if (call.dispatcher == &TextFieldNatives::dispatch && call.method == kFontListMethod)
                return false;
            if (call.construct)
                call.method = 0;
            return true;
        });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    legacyfuzz::openFuzzPlayer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    legacyfuzz::runFuzzInput(data, size, 5, 6, &callClipNatives);
    return 0;
}
