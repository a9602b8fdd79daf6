// The compiled bodies of SystemUpdater and SystemUpdaterType: the updater
// listens to its product manager and turns what it hears into its own
// events; every outcome of an update cancels the update.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/EnumerationClasses.h"
#include "player/script/events/ClassDefinition.h"
#include "player/script/system/SystemUpdaterObjects.h"
#include "vm/exec/CompiledBody.h"
#include "vm/exec/CompiledBodyTry.h"
#include "vm/strings/VmString.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::String;
using Nerith::TaggedValue;

namespace UpdaterSlots = Abc::SystemUpdater::Instance;
constexpr auto kProductManager =
    Nerith::slotField<ScriptInstance*, SystemUpdaterObject>(UpdaterSlots::kAnchor, UpdaterSlots::Offset::_pm);

// The product manager's events the updater hears, in the order it listens.
constexpr const char* kProductManagerEvents[] = {"cancel",    "complete",    "networkError",
                                                 "diskError", "verifyError", "error"};

SystemUpdaterObject* updaterOf(ScriptInstance* self) {
    return static_cast<SystemUpdaterObject*>(self);
}

bool isOneOf(String* type, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (type != nullptr && type->equalsLatin1(name))
            return true;
    }
    return false;
}

}  // namespace

// _pm = new ProductManager(); super();
// for each type: _pm.addEventListener(type, onProductManagerEvent, false, 0, false);
TaggedValue SystemUpdater::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* productManager =
        Nerith::scriptObjectOf(frame.construct(frame.getDefinition(Abc::ProductManager::kName)));
    kProductManager.set(self, productManager);
    frame.constructSuper(self);
    const TaggedValue listener = frame.getProperty(UpdaterSlots::Name::onProductManagerEvent, self);
    for (const char* type : kProductManagerEvents)
        frame.callProperty(Abc::EventDispatcher::Instance::Name::addEventListener,
                           frame.value(productManager), frame.text(type), listener, false, 0, false);
    return kUndefinedValue;
}

TaggedValue SystemUpdater::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

// try { if (_update(type, _pm)) _pm.doSelfUpgrade(Capabilities.os); }
// catch (e:*) { _cancel(false, _pm); throw e; }
TaggedValue SystemUpdater::update(ScriptInstance* self, String* type, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::tryCatch(
        frame, {{0, 0}},
        [&] {
            ScriptInstance* productManager = kProductManager.get(self);
            if (!updaterOf(self)->_update(type, productManager))
                return;
            const TaggedValue os = frame.getProperty(Abc::Capabilities::Static::Name::os,
                                                     frame.getDefinition(Abc::Capabilities::kName));
            frame.callProperty(Abc::ProductManager::Instance::Name::doSelfUpgrade,
                               frame.value(productManager), os);
        },
        [&](const Nerith::Caught& caught) {
            updaterOf(self)->_cancel(false, kProductManager.get(self));
            frame.throwValue(caught.thrown);
        });
    return kUndefinedValue;
}

// _cancel(true, _pm);
TaggedValue SystemUpdater::cancel(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    updaterOf(self)->_cancel(true, kProductManager.get(self));
    return kUndefinedValue;
}

// The four failures become one "ioError" without the product manager's
// text; "cancel" and "complete" are passed on as copies.
TaggedValue SystemUpdater::onProductManagerEvent(ScriptInstance* self, ScriptInstance* event,
                                                 MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue typeValue = frame.getProperty(Abc::Event::Instance::Name::type, event);
    String* type = Nerith::isStringValue(typeValue) ? Nerith::stringOf(typeValue) : nullptr;
    TaggedValue outgoing = kUndefinedValue;
    if (isOneOf(type, {"networkError", "diskError", "verifyError", "error"})) {
        updaterOf(self)->_cancel(false, kProductManager.get(self));
        const TaggedValue ioErrorClass = frame.getDefinition(Abc::IOErrorEvent::kName);
        outgoing = frame.construct(ioErrorClass,
                                   frame.getProperty(Abc::IOErrorEvent::Static::Name::IO_ERROR, ioErrorClass),
                                   false, false, Nerith::kNullObjectValue, 0);
    } else if (isOneOf(type, {"cancel", "complete"})) {
        updaterOf(self)->_cancel(false, kProductManager.get(self));
        outgoing = frame.callProperty(Abc::Event::Instance::Name::clone, frame.value(event));
    } else {
        return kUndefinedValue;
    }
    frame.callProperty(Abc::EventDispatcher::Instance::Name::dispatchEvent, self->toValue(), outgoing);
    return kUndefinedValue;
}

TaggedValue SystemUpdaterType::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue SystemUpdaterType::classInitializer(ScriptInstance* self, MethodEnv* env) {
    namespace Offset = Abc::SystemUpdaterType::Static::Offset;
    return enumerations::storeConstants(self, env, {enumerations::StringConstant{Offset::SYSTEM, "system"}});
}

// class SystemUpdater extends EventDispatcher {} class SystemUpdaterType {}
TaggedValue Script_SystemUpdater::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Name = Abc::Script_SystemUpdater::Global::Name;
    definePlayerClass(frame, global, Abc::SystemUpdater::kClassId, Name::SystemUpdater,
                      {Abc::Referenced::Object, Abc::EventDispatcher::kName});
    definePlayerClass(frame, global, Abc::SystemUpdaterType::kClassId, Name::SystemUpdaterType,
                      {Abc::Referenced::Object});
    return kUndefinedValue;
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
