// libFuzzer target: random calls of the legacy Camera natives (class 2102)
// and a Video's attachVideo, with the camera pumped between
// calls. The first byte picks the content's SWF version; then each call
// reads a method id (the settings, the property getters, Camera.get and
// names, the assignment id, or any byte), a this value and up to five
// arguments from a small pool of values, and its result joins the pool.
// Values are integers, numbers (NaN, infinities and extremes among them),
// index texts, specials and the cameras the calls got. Each input has a
// player of its own (LegacyNativeCalls.h), and with it its cameras.
//
// Each input's own player and collector (PlayerFuzzEnvironment.h) and
// libFuzzer's bookkeeping of the edges they pass cost about a millisecond of
// it, most of what an input costs.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>

#include "LegacyNativeCalls.h"
#include "content/ScriptPlayer.h"
#include "legacy/natives/NativeDispatchers.h"
#include "media/camera/CameraInstanceManager.h"
#include "player/CorePlayer.h"

namespace {

using legacyfuzz::FuzzBytes;

constexpr int kCameraCallsPerInput = 48;
constexpr int kCameraPoolSize = 12;
const intptr_t kCameraMethods[] = {0,   1,   2,   3,   4,   100, 101, 102, 103, 104, 105, 106,
                                   107, 108, 109, 110, 111, 112, 113, 114, 200, 201, 1000};
const char* const kCameraTexts[] = {"0", "1", "-1", "7", "", "Back Camera", "1e3", "0x1"};

ScriptAtom makeCameraValue(CorePlayer& player, FuzzBytes& input) {
    static const double kSpecial[] = {std::numeric_limits<double>::quiet_NaN(),
                                      INFINITY,
                                      -INFINITY,
                                      -0.0,
                                      2147483648.0,
                                      -2147483649.0,
                                      1e300,
                                      0.5};
    ScriptAtom value = ScriptAtom::undefined();
    switch (input.byte() % 6) {
        case 0:
            value.setInt(&player, int32_t(int16_t(input.byte() << 8 | input.byte())));
            break;
        case 1:
            value.setDouble(&player, input.number());
            break;
        case 2:
            value.setDouble(&player, kSpecial[input.byte() % std::size(kSpecial)]);
            break;
        case 3:
            value.setCString(&player, kCameraTexts[input.byte() % std::size(kCameraTexts)],
                             player.getContentVersion());
            break;
        case 4:
            value = (input.byte() & 1) != 0 ? ScriptAtom::null() : ScriptAtom::boolean(true);
            break;
        default:
            break;
    }
    return value;
}

void callCameraNatives(CorePlayer& player, FuzzBytes& input) {
    legacyfuzz::ValuePool pool(player, kCameraPoolSize);
    for (int i = 0; i < kCameraPoolSize && !input.atEnd(); i++)
        pool.set(i, makeCameraValue(player, input));
    const legacyfuzz::CallShape shape{kCameraCallsPerInput, 5, 4};
    legacyfuzz::runFuzzedCalls(
        player, input, pool, shape,
        [](FuzzBytes& bytes, legacyfuzz::FuzzedCall& call) {
            const uint8_t methodByte = bytes.byte();
            call.dispatcher = &CameraNatives::dispatch;
            call.method = methodByte < 2 * std::size(kCameraMethods)
                              ? kCameraMethods[methodByte % std::size(kCameraMethods)]
                              : intptr_t(methodByte);
            // Some calls are a Video's attachVideo with the pool's values.
            if ((methodByte & 0xF0) == 0xF0) {
                call.dispatcher = &VideoNatives::dispatch;
                call.method = 1;
            }
        },
        [&](legacyfuzz::FuzzedCall& call) {
            if (CameraInstanceManager* cameras = player.cameraManager())
                cameras->pumpAll();
            return call.dispatcher != nullptr;
        });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    legacyfuzz::openFuzzPlayer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    legacyfuzz::runFuzzInput(data, size, 6, 5, &callCameraNatives);
    return 0;
}
