// libFuzzer target: random calls of the legacy graphics natives (the
// filter classes and their clone, BitmapData, movie-clip drawing) on a
// small stage. The first byte picks the content's SWF version; then each
// call reads an entry of the dispatcher table, a method index, a this value
// and up to eight arguments from a pool of values, and its result (or, for
// a construction, the constructed object) joins the pool. Values are
// integers, numbers, texts the natives compare with, specials, arrays of
// pool values, objects with point and rectangle members, and the root clip.
// Bitmaps larger than 64 x 64 are not constructed: their pixel loops are
// the script's to pay. Each input has a player of its own
// (LegacyNativeCalls.h).
//
// The table is meant to grow: a class that takes part appends its entry
// (class id, dispatcher and the largest method index to try).
//
// Each input's own player and collector (PlayerFuzzEnvironment.h) and
// libFuzzer's bookkeeping of the edges they pass cost about a millisecond of
// it; filters and bitmap calls on small bitmaps cost some two more.
#include <cstddef>
#include <cstdint>
#include <limits>

#include "LegacyNativeCalls.h"
#include "content/ScriptPlayer.h"
#include "display/SObject.h"
#include "display/edges/DrawingCommandBuffer.h"
#include "legacy/ScriptObject.h"
#include "legacy/natives/NativeDispatchers.h"
#include "player/CorePlayer.h"

namespace {

using legacyfuzz::FuzzBytes;

struct FuzzedNativeClass {
    int32_t classId;
    NativeFunction dispatcher;
    // Indices 0 to this are tried (and, for every class, 1000).
    intptr_t largestMethod;
};

const FuzzedNativeClass kFuzzedNativeClasses[] = {
    {1100, &BitmapDataNatives::dispatch, 106},
    {1101, &DropShadowFilterNatives::dispatch, 22},
    {1102, &BlurFilterNatives::dispatch, 6},
    {1103, &GlowFilterNatives::dispatch, 16},
    {1107, &BevelFilterNatives::dispatch, 24},
    {1108, &GradientFilterNatives::dispatch, 22},
    {1109, &ConvolutionFilterNatives::dispatch, 18},
    {1110, &ColorMatrixFilterNatives::dispatch, 2},
    {1111, &DisplacementMapFilterNatives::dispatch, 18},
    {1112, &FilterCloneNative::dispatch, 1},
    {901, &DrawingNatives::dispatch, 13},
};

constexpr int kGraphicsCallsPerInput = 48;
constexpr int kGraphicsPoolSize = 16;
constexpr int32_t kLargestFuzzedBitmap = 64;

const char* const kGraphicsWords[] = {"inner",   "outer",    "full",      "clamp", "ignore", "color",
                                      "wrap",    "<",        ">=",        "!=",    "linear", "radial",
                                      "reflect", "repeat",   "linearRGB", "none",  "square", "miter",
                                      "bevel",   "vertical", "box"};

ScriptAtom memberObject(CorePlayer& player, FuzzBytes& input, const ScriptAtom* pool) {
    static const char* const kNames[] = {"x",  "y",          "width", "height", "a", "b", "c", "d",     "tx",
                                         "ty", "matrixType", "w",     "h",      "r", "e", "g", "length"};
    ScriptObject* object = player.newScriptObject(0);
    const int count = input.byte() % 8;
    for (int i = 0; i < count; i++)
        object->setMemberByName(kNames[input.byte() % std::size(kNames)],
                                pool[input.byte() % kGraphicsPoolSize], 0);
    return ScriptAtom::ofObject(object);
}

ScriptAtom makeGraphicsValue(CorePlayer& player, FuzzBytes& input, const ScriptAtom* pool) {
    ScriptAtom value = ScriptAtom::undefined();
    switch (input.byte() % 9) {
        case 0:
            value.setInt(&player, int8_t(input.byte()));
            break;
        case 1:
            value.setDouble(&player, input.number());
            break;
        case 2:
            value.setInt(&player, int32_t(input.byte()) << (input.byte() % 25));
            break;
        case 3:
            value.setCString(&player, kGraphicsWords[input.byte() % std::size(kGraphicsWords)],
                             player.getContentVersion());
            break;
        case 4:
            value = (input.byte() & 1) != 0 ? ScriptAtom::null() : ScriptAtom::boolean(true);
            break;
        case 5: {
            ScriptObject* array = player.newArray(0);
            const int count = input.byte() % 24;
            for (int i = 0; i < count; i++)
                array->pushElement(pool[input.byte() % kGraphicsPoolSize], 0);
            // Some arrays claim far more elements than they hold.
            array->setArrayLength((input.byte() & 7) == 0 ? 1 << 30 : count, true);
            value = ScriptAtom::ofObject(array);
            break;
        }
        case 6:
            value = memberObject(player, input, pool);
            break;
        case 7:
            value.setMovieClip(player.rootPlayer());
            break;
        default:
            break;
    }
    return value;
}

// A bitmap construction beyond the fuzzed size is skipped.
bool isLargeBitmap(CorePlayer& player, const legacyfuzz::FuzzedCall& call) {
    if (call.dispatcher != &BitmapDataNatives::dispatch || call.method != 0 || call.argc < 2)
        return false;
    return player.atomToInt(call.argv[0]) > kLargestFuzzedBitmap ||
           player.atomToInt(call.argv[1]) > kLargestFuzzedBitmap;
}

void callGraphicsNatives(CorePlayer& player, FuzzBytes& input) {
    legacyfuzz::ValuePool pool(player, kGraphicsPoolSize);
    for (int i = 0; i < kGraphicsPoolSize && !input.atEnd(); i++)
        pool.set(i, makeGraphicsValue(player, input, pool.atoms()));
    const legacyfuzz::CallShape shape{kGraphicsCallsPerInput, 8, 0};
    legacyfuzz::runFuzzedCalls(
        player, input, pool, shape,
        [](FuzzBytes& bytes, legacyfuzz::FuzzedCall& call) {
            const FuzzedNativeClass& entry =
                kFuzzedNativeClasses[bytes.byte() % std::size(kFuzzedNativeClasses)];
            const uint8_t methodByte = bytes.byte();
            call.dispatcher = entry.dispatcher;
            call.method = methodByte == 255 ? 1000 : methodByte % (entry.largestMethod + 1);
        },
        [&](legacyfuzz::FuzzedCall& call) { return !isLargeBitmap(player, call); });
    // The root clip outlives the input: its drawing goes with the input.
    // (Records keep what they own behind 4-byte aligned words, which the
    // leak checker does not read as pointers.)
    if (SObject* root = player.rootPlayer()->rootNode()) {
        if (DrawingCommandBuffer* drawing = root->graphics())
            drawing->clear(root);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    legacyfuzz::openFuzzPlayer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    legacyfuzz::runFuzzInput(data, size, 6, 5, &callGraphicsNatives);
    return 0;
}
