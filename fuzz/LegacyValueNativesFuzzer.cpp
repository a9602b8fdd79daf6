// libFuzzer target: random calls of the legacy value natives (Number,
// Boolean, the conversions, string case, the global text functions, Math,
// Array, String and Date). The first byte picks the content's SWF version;
// then each call reads a class, a method index, a this value and up to
// four arguments from a small pool of values, and its result joins the
// pool. Values are integers, numbers (NaN, infinities and -0 among them),
// texts, specials, arrays of pool values and Date objects. Anything the
// natives do (a crash, a sanitizer report, an abort, a hang) with such calls
// is a finding; calls on arrays and texts beyond a size the input could
// build by design (Array(n) with a large n) are skipped. Each input has a
// player of its own (LegacyNativeCalls.h).
//
// Each input's own player and collector (PlayerFuzzEnvironment.h) and
// libFuzzer's bookkeeping of the edges they pass cost about a millisecond of
// it; the calls add some two more.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "LegacyNativeCalls.h"
#include "content/ScriptPlayer.h"
#include "legacy/DateObject.h"
#include "legacy/ScriptObject.h"
#include "legacy/natives/NativeDispatchers.h"
#include "player/CorePlayer.h"
#include "player/util/StringRep16.h"

namespace {

using legacyfuzz::FuzzBytes;

constexpr int kCallsPerInput = 64;
constexpr int kPoolSize = 16;
// Larger arrays and texts are skipped: their loops are the script's to pay.
constexpr int32_t kLargestArray = 2048;
constexpr int32_t kLargestText = 1 << 16;

const NativeFunction kValueDispatchers[] = {
    &NumberNatives::dispatch,     &BooleanNatives::dispatch,    &ConversionNatives::dispatch,
    &StringCaseNatives::dispatch, &GlobalTextNatives::dispatch, &MathNatives::dispatch,
    &ArrayNatives::dispatch,      &StringNatives::dispatch,     &DateNatives::dispatch,
};

bool isTooLarge(ScriptAtom value) {
    if (value.isString())
        return value.stringRecord()->length() > kLargestText;
    if (value.isObject())
        return value.objectValue()->getArrayLength() > kLargestArray;
    return false;
}

ScriptAtom makeValue(CorePlayer& player, FuzzBytes& input, const ScriptAtom* pool) {
    static const double kSpecial[] = {std::numeric_limits<double>::quiet_NaN(),
                                      INFINITY,
                                      -INFINITY,
                                      -0.0,
                                      2147483648.0,
                                      -2147483649.0,
                                      8.64e15,
                                      0.5};
    ScriptAtom value = ScriptAtom::undefined();
    switch (input.byte() % 9) {
        case 0:
            value.setInt(&player, int8_t(input.byte()));
            break;
        case 1:
            value.setDouble(&player, input.number());
            break;
        case 2:
            value.setDouble(&player, kSpecial[input.byte() % 8]);
            break;
        case 3: {
            char text[17] = {};
            const int length = input.byte() % 17;
            for (int i = 0; i < length; i++)
                text[i] = char(input.byte());
            value.setCString(&player, text, player.getContentVersion());
            break;
        }
        case 4:
            value = (input.byte() & 1) != 0 ? ScriptAtom::null() : ScriptAtom::boolean(true);
            break;
        case 5: {
            ScriptObject* array = player.newArray(0);
            const int count = input.byte() % 5;
            for (int i = 0; i < count; i++)
                array->pushElement(pool[input.byte() % kPoolSize], 0);
            array->setArrayLength(count, true);
            value = ScriptAtom::ofObject(array);
            break;
        }
        case 6:
            value = ScriptAtom::ofObject(newDateObject(&player, input.number()));
            break;
        case 7:
            value = ScriptAtom::ofObject(player.newScriptObject(0));
            break;
        default:
            break;
    }
    return value;
}

void callValueNatives(CorePlayer& player, FuzzBytes& input) {
    legacyfuzz::ValuePool pool(player, kPoolSize);
    for (int i = 0; i < kPoolSize && !input.atEnd(); i++)
        pool.set(i, makeValue(player, input, pool.atoms()));
    const legacyfuzz::CallShape shape{kCallsPerInput, 4, 0};
    legacyfuzz::runFuzzedCalls(
        player, input, pool, shape,
        [](FuzzBytes& bytes, legacyfuzz::FuzzedCall& call) {
            call.dispatcher = kValueDispatchers[bytes.byte() % std::size(kValueDispatchers)];
            const uint8_t methodByte = bytes.byte();
            // Low indices for every class, and Date's UTC forms (128 + n),
            // its constructor (256) and Date.UTC (257).
            call.method = methodByte < 160   ? methodByte % 32
                          : methodByte < 224 ? 128 + methodByte % 32
                                             : 256 + methodByte % 2;
        },
        [](legacyfuzz::FuzzedCall& call) {
            bool tooLarge = isTooLarge(call.self);
            for (int32_t i = 0; i < call.argc; i++)
                tooLarge = tooLarge || isTooLarge(call.argv[i]);
            return !tooLarge;
        });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    legacyfuzz::openFuzzPlayer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    legacyfuzz::runFuzzInput(data, size, 5, 6, &callValueNatives);
    return 0;
}
