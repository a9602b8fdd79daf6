// libFuzzer target for Camera as script drives it: each input gets cameras
// by names (indices as text, names, out of range, empty, null) and then runs
// up to 64 calls through their public methods and getters: modes with
// sizes and rates from the edges the clamps guard (negative, zero, huge,
// NaN, infinities), qualities and bandwidths, key-frame intervals, motion
// levels and time-outs, loopback, a Video attached and detached, and the
// copies into BitmapData, ByteArray and Vector.<uint> with rectangles that
// reach past the frame on every side, destinations of any size, byte
// arrays positioned at the start or at the top of what one holds, disposed
// bitmaps and nulls. The cameras are pumped between calls so the copies
// find frames. Script errors are expected; anything else (a crash, a
// sanitizer report) is a finding.
//
// One headless player with its script core serves every input
// (SharedScriptPlayer.h); its camera instances stay between inputs.
//
// Some 350 inputs a second: libFuzzer's bookkeeping of the twenty thousand
// edges a run of script calls passes takes two thirds of an input (its entropic
// schedule counts each edge's hits: -entropic=0 ran half as fast again).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <limits>

#include "CoreLibraryConstants.h"
#include "PlayerLibraryConstants.h"
#include "ScriptCallInput.h"
#include "SharedScriptPlayer.h"
#include "content/ScriptPlayer.h"
#include "media/camera/CameraInstanceManager.h"
#include "platform/ios/player/CTPlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerToplevel.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/collections/VectorClass.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::TaggedValue;
using PlayerScript::PlayerToplevel;

constexpr int kCameraCallsPerInput = 64;
constexpr int kCameraSlots = 3;

const char* const kCameraNames[] = {"0", "1", "-1", "2147483648", "", "Back Camera", "Front Camera", "0x0", "1e1"};

struct CameraBytes : scriptfuzz::InputBytes {
    using InputBytes::InputBytes;

    // A size or rate: small values, the clamps' edges, or a raw word.
    double amount() {
        static const double kEdges[] = {0,
                                        -1,
                                        1,
                                        15,
                                        60,
                                        61,
                                        100,
                                        101,
                                        160,
                                        1280,
                                        1920,
                                        4000,
                                        16384,
                                        2147483647.0,
                                        -2147483648.0,
                                        4294967296.0,
                                        1e300,
                                        std::numeric_limits<double>::quiet_NaN(),
                                        INFINITY,
                                        -INFINITY};
        const uint8_t how = next();
        if (how < 128)
            return double(int(how) - 16);
        if (how < 240)
            return kEdges[how % std::size(kEdges)];
        return double(int32_t(word()));
    }
    // A coordinate from −8 to 23: past a small frame on every side.
    double coordinate() { return double(int(next() & 31) - 8); }
};

struct CameraScene {
    PlayerToplevel* toplevel;
    Nerith::AvmCore* core;
    TaggedValue cameras[kCameraSlots] = {Nerith::kNullObjectValue, Nerith::kNullObjectValue,
                                         Nerith::kNullObjectValue};
    TaggedValue video = Nerith::kNullObjectValue;

    TaggedValue number(double value) { return core->doubleToValue(value); }
    TaggedValue boolean(bool value) { return value ? Nerith::kTrueValue : Nerith::kFalseValue; }
    TaggedValue make(Nerith::ClassClosure* cls, std::initializer_list<TaggedValue> args) {
        return scriptfuzz::construct(cls, args);
    }
    TaggedValue call(TaggedValue target, const char* name, std::initializer_list<TaggedValue> args) {
        return scriptfuzz::callMethod(toplevel, target, name, args);
    }
    TaggedValue cameraClass() { return toplevel->playerClass(Abc::Camera::kClassId)->toValue(); }
    TaggedValue cameraName(CameraBytes& in) {
        const uint8_t pick = in.next();
        if (pick % 16 == 15)
            return Nerith::kNullObjectValue;
        return Nerith::stringValue(core->internCString(kCameraNames[pick % std::size(kCameraNames)]));
    }
    TaggedValue rect(CameraBytes& in) {
        if ((in.next() & 15) == 0)
            return Nerith::kNullObjectValue;
        return make(toplevel->playerClass(Abc::Rectangle::kClassId),
                    {number(in.coordinate()), number(in.coordinate()), number(in.coordinate()),
                     number(in.coordinate())});
    }
    TaggedValue bitmap(CameraBytes& in) {
        const uint8_t shape = in.next();
        if ((shape & 7) == 0)
            return Nerith::kNullObjectValue;
        const TaggedValue made = make(toplevel->playerClass(Abc::BitmapData::kClassId),
                                      {number(1 + (shape >> 4)), number(1 + (in.next() & 15)), boolean(shape & 8)});
        if ((shape & 7) == 1)
            call(made, "dispose", {});
        return made;
    }
    TaggedValue bytes(CameraBytes& in) {
        const uint8_t shape = in.next();
        if ((shape & 7) == 0)
            return Nerith::kNullObjectValue;
        const TaggedValue made = make(toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId), {});
        toplevel->setPublicProperty(made, core->internCString("length"), number(shape >> 3));
        // A position near the top makes the copy's end pass what an array can
        // hold; one that only fits would be a legitimate 4 GB array.
        const uint8_t at = in.next();
        const double position = (at & 0x80) ? 4294967295.0 - (at & 3) : double(at);
        toplevel->setPublicProperty(made, core->internCString("position"), number(position));
        return made;
    }
    TaggedValue vector(CameraBytes& in) {
        const uint8_t shape = in.next();
        if ((shape & 7) == 0)
            return Nerith::kNullObjectValue;
        Nerith::ScriptInstance* made =
            Nerith::VectorClass::newVector(toplevel, toplevel->builtinClass(Nerith::kBuiltinClassUint), shape >> 2);
        if ((shape & 7) == 1)
            toplevel->setPublicProperty(made->toValue(), core->internCString("fixed"), Nerith::kTrueValue);
        return made->toValue();
    }
};

void runCameraCall(CameraScene& s, CameraBytes& in) {
    const uint8_t slot = in.next() % kCameraSlots;
    const uint8_t op = in.next() % 20;
    if (op == 0) {
        s.cameras[slot] = (in.next() & 3) == 0 ? s.call(s.cameraClass(), "getCamera", {})
                                               : s.call(s.cameraClass(), "getCamera", {s.cameraName(in)});
        return;
    }
    const TaggedValue self = s.cameras[slot];
    if (!Nerith::isObjectValue(self)) {
        s.toplevel->getPublicProperty(s.cameraClass(), s.core->internCString((op & 1) ? "names" : "isSupported"));
        return;
    }
    static const char* const kGetters[] = {"bandwidth", "height",   "width",        "motionLevel",
                                           "motionTimeout", "quality", "keyFrameInterval", "fps",
                                           "loopback",  "index",    "name",         "position",
                                           "muted",     "activityLevel", "currentFPS"};
    switch (op) {
        case 1:
            s.call(self, "setMode",
                   {s.number(in.amount()), s.number(in.amount()), s.number(in.amount()), s.boolean(in.next() & 1)});
            break;
        case 2:
            s.call(self, "setQuality", {s.number(in.amount()), s.number(in.amount())});
            break;
        case 3:
            s.call(self, "setKeyFrameInterval", {s.number(in.amount())});
            break;
        case 4:
            s.call(self, "setMotionLevel", {s.number(in.amount()), s.number(in.amount())});
            break;
        case 5:
            s.call(self, "setLoopback", {s.boolean(in.next() & 1)});
            break;
        case 6:
            s.call(self, "setCursor", {s.boolean(in.next() & 1)});
            break;
        case 7:
        case 8:
            s.call(s.video, "attachCamera", {(in.next() & 3) == 0 ? Nerith::kNullObjectValue : self});
            break;
        case 9:
        case 10:
            s.call(self, "drawToBitmapData", {s.bitmap(in)});
            break;
        case 11:
        case 12:
            s.call(self, "copyToByteArray", {s.rect(in), s.bytes(in)});
            break;
        case 13:
        case 14:
            s.call(self, "copyToVector", {s.rect(in), s.vector(in)});
            break;
        default:
            s.toplevel->getPublicProperty(self, s.core->internCString(kGetters[in.next() % std::size(kGetters)]));
            break;
    }
}

scriptfuzz::SharedScriptPlayer* g_cameraShared = nullptr;

void runCameraInput(scriptfuzz::SharedScriptPlayer& shared, const uint8_t* data, int32_t size) {
    PlayerScript::PlayerCodeContext* context = PlayerScript::PlayerCodeContext::create(
        shared.core, shared.content->domainEnv(), 14, shared.content, shared.content->securityContext());
    Nerith::CallFrameScope scope(shared.core, context);
    CameraBytes in{data, size_t(size)};
    CameraScene scene{shared.toplevel, shared.core};
    Nerith::tryCatch(
        shared.core, Nerith::TryFrame::kCatchAll,
        [&] { scene.video = scene.make(shared.toplevel->playerClass(Abc::Video::kClassId), {}); },
        [&](Nerith::Exception*) {});
    if (!Nerith::isObjectValue(scene.video))
        return;
    for (int calls = 0; calls < kCameraCallsPerInput && !in.done(); calls++) {
        Nerith::tryCatch(
            shared.core, Nerith::TryFrame::kCatchAll, [&] { runCameraCall(scene, in); }, [&](Nerith::Exception*) {});
        if (CameraInstanceManager* cameras = shared.player->cameraManager())
            cameras->pumpAll();
    }
    // Nothing stays attached for the next input.
    Nerith::tryCatch(
        shared.core, Nerith::TryFrame::kCatchAll,
        [&] { scene.call(scene.video, "attachCamera", {Nerith::kNullObjectValue}); }, [&](Nerith::Exception*) {});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_cameraShared = &scriptfuzz::openSharedScriptPlayer();
    scriptfuzz::openApplicationContent(*g_cameraShared);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096 || g_cameraShared->toplevel == nullptr)
        return 0;
    scriptfuzz::runOnSharedScriptPlayer(*g_cameraShared, [&](scriptfuzz::SharedScriptPlayer& shared) {
        runCameraInput(shared, data, int32_t(size));
    });
    return 0;
}
