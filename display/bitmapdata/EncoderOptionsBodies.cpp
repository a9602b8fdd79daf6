// The compiled bodies of the encoder option classes: constructors that
// store their arguments in the public fields encode reads.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/CompiledBody.h"
#include "vm/exec/CompiledBodySlots.h"
#include "vm/library/CoreLibraryBodies.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

namespace PngSlots = Abc::PNGEncoderOptions::Instance;
namespace JpegSlots = Abc::JPEGEncoderOptions::Instance;
namespace JpegXrSlots = Abc::JPEGXREncoderOptions::Instance;
constexpr auto kPngFastCompression =
    Nerith::slotField<bool>(PngSlots::kAnchor, PngSlots::Offset::fastCompression);
constexpr auto kJpegQuality = Nerith::slotField<uint32_t>(JpegSlots::kAnchor, JpegSlots::Offset::quality);
constexpr auto kJpegXrQuantization =
    Nerith::slotField<uint32_t>(JpegXrSlots::kAnchor, JpegXrSlots::Offset::quantization);
constexpr auto kJpegXrColorSpace =
    Nerith::slotField<Nerith::String*>(JpegXrSlots::kAnchor, JpegXrSlots::Offset::colorSpace);
constexpr auto kJpegXrTrimFlexBits =
    Nerith::slotField<uint32_t>(JpegXrSlots::kAnchor, JpegXrSlots::Offset::trimFlexBits);

}  // namespace

TaggedValue PNGEncoderOptions::constructor(ScriptInstance* self, bool fastCompression, MethodEnv* env) {
    classbodies::constructBase(self, env);
    kPngFastCompression.set(self, fastCompression);
    return kUndefinedValue;
}

TaggedValue JPEGEncoderOptions::constructor(ScriptInstance* self, uint32_t quality, MethodEnv* env) {
    classbodies::constructBase(self, env);
    kJpegQuality.set(self, quality);
    return kUndefinedValue;
}

TaggedValue JPEGXREncoderOptions::constructor(ScriptInstance* self, uint32_t quantization,
                                              Nerith::String* colorSpace, uint32_t trimFlexBits,
                                              MethodEnv* env) {
    classbodies::constructBase(self, env);
    kJpegXrQuantization.set(self, quantization);
    kJpegXrColorSpace.set(self, colorSpace);
    kJpegXrTrimFlexBits.set(self, trimFlexBits);
    return kUndefinedValue;
}

TaggedValue PNGEncoderOptions::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue JPEGEncoderOptions::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue JPEGXREncoderOptions::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_EncoderOptions::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Name = Abc::Script_EncoderOptions::Global::Name;
    Nerith::ClassClosure* object = frame.toplevel()->objectClass();
    Nerith::corelibrary::defineClass(frame, global, Abc::PNGEncoderOptions::kClassId, Name::PNGEncoderOptions,
                                     {object});
    Nerith::corelibrary::defineClass(frame, global, Abc::JPEGEncoderOptions::kClassId,
                                     Name::JPEGEncoderOptions, {object});
    Nerith::corelibrary::defineClass(frame, global, Abc::JPEGXREncoderOptions::kClassId,
                                     Name::JPEGXREncoderOptions, {object});
    return kUndefinedValue;
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
