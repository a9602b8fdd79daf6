// The compiled bodies of TextBlock, TabStop and TextLine: the block's
// constructor, the copies it makes of justifiers and tab stops, the checks
// of line creation before the native, and the initializers.
#include <cmath>

#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/EnumerationClasses.h"
#include "player/script/PlayerToplevel.h"
#include "text/engine/script/TabStopObject.h"
#include "text/engine/script/TextBlockObject.h"
#include "text/engine/script/TextLineMirrorRegionObject.h"
#include "text/engine/script/TextLineObject.h"
#include "vm/core/AvmCore.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/CompiledBody.h"
#include "vm/exec/MethodEnv.h"
#include "vm/library/collections/VectorClass.h"
#include "vm/library/collections/VectorObject.h"
#include "vm/names/Multiname.h"
#include "vm/strings/VmString.h"
#include "vm/types/Traits.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::String;
using Nerith::TaggedValue;
using PlayerScript::TabStopObject;
using PlayerScript::TextBlockObject;

constexpr double kMaxLineWidth = 1000000;

PlayerScript::PlayerToplevel* blockToplevel(MethodEnv* env) {
    return static_cast<PlayerScript::PlayerToplevel*>(env->toplevel());
}

// receiver.name(), late-bound as script calls it.
TaggedValue callPublic(MethodEnv* env, ScriptInstance* receiver, const char* name) {
    Nerith::Toplevel* top = env->toplevel();
    Nerith::AvmCore* core = env->core();
    TaggedValue argv[] = {receiver->toValue()};
    Nerith::Multiname multiname(core->currentPublicNamespace(), core->internCStringConstant(name));
    return top->callPropertyWithBinding(argv[0], &multiname, 0, argv, top->dispatchTableOfValue(argv[0]));
}

// A new vector of new tab stops with the values of `stops`' (TypeError 1009
// for a null entry).
ScriptInstance* copyTabStops(MethodEnv* env, ScriptInstance* stops) {
    auto* top = blockToplevel(env);
    Nerith::ClassClosure* stopClass = top->playerClass(Abc::TabStop::kClassId);
    auto* source = static_cast<Nerith::ObjectVectorObject*>(stops);
    auto* copy = static_cast<Nerith::ObjectVectorObject*>(
        Nerith::VectorClass::newVector(top, stopClass, source->getLength()));
    for (uint32_t i = 0; i < source->getLength(); i++) {
        const TaggedValue entry = source->elementAt(i);
        if (!Nerith::isObjectValue(entry) || Nerith::isNull(entry))
            top->throwTypeError(Nerith::kErrorNullObjectReference);
        auto* stop = static_cast<TabStopObject*>(Nerith::scriptObjectOf(entry));
        TaggedValue argv[] = {stopClass->toValue(), stop->get_alignment()->toValue(),
                              env->core()->doubleToValue(stop->get_position()),
                              stop->get_decimalAlignmentToken()->toValue()};
        copy->storeElement(i, stopClass->construct(3, argv));
    }
    return copy;
}

// A previous line must be a valid line of this block.
void checkPreviousLine(MethodEnv* env, ScriptInstance* block, ScriptInstance* previousLine) {
    auto* previous = static_cast<PlayerScript::TextLineObject*>(previousLine);
    if (previous != nullptr && (previous->validity() != PlayerScript::TextLineObject::kValid ||
                                previous->block() != static_cast<TextBlockObject*>(block)))
        env->toplevel()->throwArgumentError(Nerith::kErrorInvalidParameter);
}

// The width checks shared by line creation and re-creation.
void checkWidth(MethodEnv* env, double width, bool fitSomething) {
    if ((width < 0 && !fitSomething) || width > kMaxLineWidth)
        env->toplevel()->throwArgumentError(Nerith::kErrorInvalidParameter);
}

}  // namespace

TaggedValue TextBlock::constructor(ScriptInstance* self, ScriptInstance* content, ScriptInstance* tabStops,
                                   ScriptInstance* textJustifier, String* lineRotation, String* baselineZero,
                                   int32_t bidiLevel, bool applyNonLinearFontScaling,
                                   ScriptInstance* baselineFontDescription, double baselineFontSize,
                                   MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    auto* block = static_cast<TextBlockObject*>(self);
    block->set_userData(kUndefinedValue);
    if (content != nullptr)
        block->set_content(content);
    if (tabStops != nullptr)
        set_tabStops(self, tabStops, env);
    if (textJustifier == nullptr) {
        Nerith::ClassClosure* base = blockToplevel(env)->playerClass(Abc::TextJustifier::kClassId);
        textJustifier =
            TextJustifier::static_getJustifierForLocale(base, env->core()->internCString("en"), env);
    }
    set_textJustifier(self, textJustifier, env);
    block->set_lineRotation(lineRotation);
    if (baselineZero != nullptr && baselineZero->length() > 0)
        block->set_baselineZero(baselineZero);
    block->set_bidiLevel(bidiLevel);
    block->set_applyNonLinearFontScaling(applyNonLinearFontScaling);
    if (baselineFontDescription != nullptr) {
        block->set_baselineFontDescription(baselineFontDescription);
        block->set_baselineFontSize(baselineFontSize);
    }
    return kUndefinedValue;
}

ScriptInstance* TextBlock::get_textJustifier(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* justifier = static_cast<TextBlockObject*>(self)->getTextJustifier();
    if (justifier == nullptr)
        env->toplevel()->throwTypeError(Nerith::kErrorNullObjectReference);
    return Nerith::scriptObjectOf(callPublic(env, justifier, "clone"));
}

TaggedValue TextBlock::set_textJustifier(ScriptInstance* self, ScriptInstance* value, MethodEnv* env) {
    CompiledFrame frame(env);
    auto* block = static_cast<TextBlockObject*>(self);
    block->setTextJustifier(value != nullptr ? Nerith::scriptObjectOf(callPublic(env, value, "clone")) : nullptr);
    return kUndefinedValue;
}

ScriptInstance* TextBlock::get_tabStops(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* stops = static_cast<TextBlockObject*>(self)->getTabStops();
    return stops != nullptr ? copyTabStops(env, stops) : nullptr;
}

TaggedValue TextBlock::set_tabStops(ScriptInstance* self, ScriptInstance* value, MethodEnv* env) {
    CompiledFrame frame(env);
    static_cast<TextBlockObject*>(self)->setTabStops(value != nullptr ? copyTabStops(env, value) : nullptr);
    return kUndefinedValue;
}

ScriptInstance* TextBlock::createTextLine(ScriptInstance* self, ScriptInstance* previousLine, double width,
                                          double lineOffset, bool fitSomething, MethodEnv* env) {
    CompiledFrame frame(env);
    auto* block = static_cast<TextBlockObject*>(self);
    if (block->contentElement() == nullptr)
        return nullptr;
    checkPreviousLine(env, self, previousLine);
    checkWidth(env, width, fitSomething);
    if (width == 0 && !fitSomething)
        return nullptr;
    return block->DoCreateTextLine(previousLine, width, lineOffset, fitSomething, nullptr);
}

ScriptInstance* TextBlock::recreateTextLine(ScriptInstance* self, ScriptInstance* textLine,
                                            ScriptInstance* previousLine, double width, double lineOffset,
                                            bool fitSomething, MethodEnv* env) {
    CompiledFrame frame(env);
    if (textLine == nullptr)
        env->toplevel()->throwArgumentError(Nerith::kErrorInvalidParameter);
    checkPreviousLine(env, self, previousLine);
    if (textLine == previousLine)
        env->toplevel()->throwArgumentError(Nerith::kErrorInvalidParameter);
    checkWidth(env, width, fitSomething);
    static_cast<PlayerScript::TextLineObject*>(textLine)->set_userData(Nerith::kNullObjectValue);
    return static_cast<TextBlockObject*>(self)->DoCreateTextLine(previousLine, width, lineOffset, fitSomething,
                                                                 textLine);
}

TaggedValue TextBlock::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_TextBlock::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::TextBlock::kClassId,
                                       Abc::Script_TextBlock::Global::Name::TextBlock, {Abc::Referenced::Object},
                                       env);
}

TaggedValue TabStop::constructor(ScriptInstance* self, String* alignment, double position,
                                 String* decimalAlignmentToken, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    auto* stop = static_cast<TabStopObject*>(self);
    stop->set_alignment(alignment);
    stop->set_position(position);
    stop->set_decimalAlignmentToken(decimalAlignmentToken);
    return kUndefinedValue;
}

TaggedValue TabStop::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_TabStop::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::TabStop::kClassId, Abc::Script_TabStop::Global::Name::TabStop,
                                       {Abc::Referenced::Object}, env);
}

// userData = undefined; super();
TaggedValue TextLine::constructor(ScriptInstance* self, MethodEnv* env) {
    static_cast<PlayerScript::TextLineObject*>(self)->set_userData(kUndefinedValue);
    return classbodies::constructBase(self, env);
}

ScriptInstance* TextLine::getMirrorRegion(ScriptInstance* self, ScriptInstance* mirror, MethodEnv* env) {
    CompiledFrame frame(env);
    auto* regions = static_cast<Nerith::ObjectVectorObject*>(
        static_cast<PlayerScript::TextLineObject*>(self)->get_mirrorRegions());
    for (uint32_t i = 0; regions != nullptr && i < regions->getLength(); i++) {
        ScriptInstance* region = Nerith::scriptObjectOf(regions->elementAt(i));
        if (static_cast<PlayerScript::TextLineMirrorRegionObject*>(region)->get_mirror() == mirror)
            return region;
    }
    return nullptr;
}

TaggedValue TextLine::flushAtomData(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

namespace {

constexpr int32_t kErrorTextLineProperty = 2181;

[[noreturn]] void refuseFocusProperty(MethodEnv* env) {
    CompiledFrame frame(env);
    env->toplevel()->throwIllegalOperationError(kErrorTextLineProperty);
}

}  // namespace

TaggedValue TextLine::set_tabChildren(ScriptInstance*, bool, MethodEnv* env) {
    refuseFocusProperty(env);
}

TaggedValue TextLine::set_tabEnabled(ScriptInstance*, bool, MethodEnv* env) {
    refuseFocusProperty(env);
}

TaggedValue TextLine::set_tabIndex(ScriptInstance*, int32_t, MethodEnv* env) {
    refuseFocusProperty(env);
}

TaggedValue TextLine::set_focusRect(ScriptInstance*, TaggedValue, MethodEnv* env) {
    refuseFocusProperty(env);
}

TaggedValue TextLine::set_contextMenu(ScriptInstance*, ScriptInstance*, MethodEnv* env) {
    refuseFocusProperty(env);
}

TaggedValue TextLine::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Offset = Abc::TextLine::Static::Offset;
    return PlayerScript::enumerations::storeConstants(
        self, env, {PlayerScript::enumerations::NumberConstant{Offset::MAX_LINE_WIDTH, 1000000}});
}

TaggedValue Script_TextLine::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClassByNames(
        global, Abc::TextLine::kClassId, Abc::Script_TextLine::Global::Name::TextLine,
        {"zarvo.events.EventDispatcher", "zarvo.display.DisplayObject", "zarvo.display.InteractiveObject",
         "zarvo.display.DisplayObjectContainer"},
        env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled

namespace PlayerScript::PlayerLibraryAbc::Compiled {

TaggedValue TextLineMirrorRegion::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue TextLineMirrorRegion::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_TextLineMirrorRegion::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::TextLineMirrorRegion::kClassId,
                                       Abc::Script_TextLineMirrorRegion::Global::Name::TextLineMirrorRegion,
                                       {Abc::Referenced::Object}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
