// A movie clip's frame scripts: the functions addFrameScript keys by frame,
// and the call of the current frame's one in the frame pass.
#include "content/ScriptThread.h"
#include "display/MovieClipObject.h"
#include "display/SObject.h"
#include "player/script/ContentScripts.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/UncaughtErrors.h"
#include "vm/errors/Exception.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/types/Traits.h"
#include "player/script/PlayerErrorIds.h"

namespace PlayerScript {

namespace {


bool isFunctionValue(PlayerAvmCore* core, Nerith::TaggedValue value) {
    Nerith::Traits* functionType = core->builtinTraits().functionType;
    return Nerith::isObjectValue(value) && functionType != nullptr &&
           Nerith::scriptObjectOf(value)->traits()->subtypeof(functionType);
}

}  // namespace

void MovieClipObject::addFrameScript(Nerith::TaggedValue* args, uint32_t argc) {
    PlayerAvmCore* core = playerCore();
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    if (argc < 2 || argc % 2 != 0)
        toplevel->throwPlayerErrorOfClass(
            Nerith::kBuiltinClassArgumentError, kErrorTooFewArguments,
            {core->internString(core->valueToString(Nerith::integerValue(argc))),
             core->internString(core->valueToString(Nerith::integerValue(argc + 1)))});
    if (m_frameScripts.value() == nullptr)
        m_frameScripts.set(this, Nerith::ArrayClass::ofToplevel(toplevel)->newArray());
    Nerith::ScriptInstance* table = m_frameScripts;
    for (uint32_t i = 0; i + 1 < argc; i += 2) {
        const int32_t frame = core->valueToInt32(args[i]);
        // Frames are 0-based; a negative one is never looked up.
        if (frame >= 0)
            table->setIndexedProperty(uint32_t(frame), args[i + 1]);
    }
    if (hasCurrentFrameScript() && node() != nullptr)
        core->frameScriptQueue().add(node());
}

bool MovieClipObject::frameScriptAt(int32_t frame) {
    Nerith::ScriptInstance* table = m_frameScripts;
    if (table == nullptr || frame < 0)
        return false;
    const Nerith::TaggedValue script = table->getIndexedProperty(uint32_t(frame));
    return Nerith::isObjectValue(script);
}

bool MovieClipObject::hasCurrentFrameScript() {
    return timeline() != nullptr && frameScriptAt(timelineFrame());
}

void MovieClipObject::runFrameScript(int32_t frame) {
    Nerith::ScriptInstance* table = m_frameScripts;
    if (table == nullptr || frame < 0)
        return;
    PlayerAvmCore* core = playerCore();
    m_inFrameScript = 1;
    const Nerith::TaggedValue script = table->getIndexedProperty(uint32_t(frame));
    if (isFunctionValue(core, script)) {
        Nerith::tryCatch(
            core, Nerith::TryFrame::kReportUncaught,
            [&] {
                Nerith::TaggedValue argv[] = {toValue()};
                Nerith::scriptObjectOf(script)->call(0, argv);
            },
            [&](Nerith::Exception* exception) {
                if (ScriptThread* thread = timeline())
                    thread->stop();
                m_playing = 0;
                reportDispatchException(core, exception, PlayerToplevel::of(this), creatorContext());
            });
    }
    m_inFrameScript = 0;
}

}  // namespace PlayerScript
