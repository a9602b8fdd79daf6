// The natives of the sampler package over the core's sampler. Without one
// (the runtime was started without sampling) each function answers its
// neutral value before it would check its arguments.
//
// The samples are read into an Array of sample objects at once, so a clear
// during a for-each over them no longer ends the loop.
#include <memory>

#include "PlayerLibraryConstants.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/PlayerClassCheck.h"
#include "vm/core/AvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "vm/core/DomainEnv.h"
#include "vm/core/DomainManager.h"
#include "vm/types/DispatchTable.h"
#include "vm/sampler/Sampler.h"
#include "memory/GCRoot.h"
#include "vm/exec/TryFrame.h"
#include "player/script/system/NewObjectSampleObject.h"
#include "vm/abc/MethodInfo.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"
#include "vm/types/BuiltinTraits.h"
#include "vm/values/VmRCObject.h"
#include "vm/names/MultinameHashtable.h"
#include "vm/names/Namespace.h"
#include "vm/types/Traits.h"
#include "vm/types/TraitsBindings.h"
#include "vm/types/Binding.h"
#include "vm/core/CoreLibraryHooks.h"
#include "vm/errors/ErrorIds.h"
#include "vm/names/Multiname.h"
#include "vm/objects/MethodClosure.h"
#include "vm/exec/MethodEnv.h"
#include "vm/types/ScopeChain.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

constexpr double kNoCount = -1;
// What a value that is no pointer takes, and a double.
constexpr double kWordSize = 4;
constexpr double kDoubleSize = 8;

Nerith::Sampler* samplerOf(const PlayerToplevel& toplevel) {
    return toplevel.core()->sampler();
}

// The member kinds of the invocation counts (0 is a method).
constexpr uint32_t kGetterKind = 1;
constexpr uint32_t kSetterKind = 2;

// The value a QName names as a global definition of the running code's
// domain; undefined when nothing defines it, ReferenceError 1008 when
// several do.
Nerith::TaggedValue globalDefinition(PlayerToplevel& toplevel, Nerith::ScriptInstance* qname) {
    const Nerith::Multiname& name = toplevel.core()->coreLibraryHooks().qnameName(qname->toValue());
    PlayerCodeContext* context = toplevel.currentPlayerContext();
    Nerith::DomainEnv* domain = context != nullptr ? context->domainEnv() : toplevel.playerDomainEnv();
    Nerith::ScriptEnvironment* script = toplevel.core()->domainManager()->findScriptEnvByMultiname(domain, name);
    if (script == Nerith::DomainManager::ambiguousScriptEnv())
        toplevel.throwReferenceError(Nerith::kErrorAmbiguousBinding, &name);
    if (script == nullptr)
        return Nerith::kUndefinedValue;
    Nerith::ScriptInstance* global = script->initGlobal();
    return toplevel.getProperty(global->toValue(), &name, global->dispatchTable());
}

// The method a function value calls; null for anything else.
Nerith::MethodEnv* methodOfFunction(Nerith::TaggedValue value) {
    if (!Nerith::isObjectValue(value) || Nerith::isNull(value))
        return nullptr;
    return Nerith::scriptObjectOf(value)->methodEnvOfFunction();
}

// Keeps a script's sampler callback alive while the sampler holds it.
struct CallbackRoot final : TXgc::GCRoot {
    CallbackRoot(TXgc::GC* gc, Nerith::ScriptInstance* callback)
        : GCRoot(gc, &function, sizeof function), function(callback) {}
    Nerith::ScriptInstance* function;
};

double sizeOfValue(Nerith::TaggedValue value) {
    if (Nerith::isDoubleValue(value))
        return kDoubleSize;
    if (Nerith::isStringValue(value) && !Nerith::isNull(value))
        return double(Nerith::stringOf(value)->memorySize());
    if (Nerith::isObjectValue(value) && !Nerith::isNull(value))
        return double(Nerith::scriptObjectOf(value)->memorySize());
    return kWordSize;
}

// Turns the sampler's records into the script's sample objects, of the
// classes the package's class factory names.
class SampleReader {
public:
    SampleReader(PlayerToplevel* toplevel, Nerith::TaggedValue factory)
        : m_toplevel(toplevel),
          m_core(toplevel->core()),
          m_stackFrameClass(classNamed(factory, "StackFrameClass")),
          m_sampleClass(classNamed(factory, "SampleClass")),
          m_deleteClass(classNamed(factory, "DeleteObjectSampleClass")),
          m_newObjectClass(classNamed(factory, "NewObjectSampleClass")) {}

    // The script object of one record; undefined for a record of no known
    // kind, which ends the reading.
    Nerith::TaggedValue sampleObject(const Nerith::Sampler::Sample& sample) {
        using Nerith::Sampler;
        Nerith::ClassClosure* type = sample.kind == Sampler::kStackSample     ? m_sampleClass
                                     : sample.kind == Sampler::kDelete        ? m_deleteClass
                                     : sample.kind == Sampler::kNewObject ||
                                               sample.kind == Sampler::kNewObjectHeader
                                         ? m_newObjectClass
                                         : nullptr;
        if (type == nullptr)
            return Nerith::kUndefinedValue;
        const Nerith::TaggedValue object = newInstance(type);
        set(object, "time", m_core->doubleToValue(double(sample.time)));
        if (sample.kind == Sampler::kDelete) {
            set(object, "id", m_core->doubleToValue(double(sample.id)));
            set(object, "size", m_core->doubleToValue(double(sample.size)));
            return object;
        }
        if (sample.depth > 0)
            set(object, "stack", stackOf(sample));
        if (sample.kind == Sampler::kStackSample)
            return object;
        set(object, "id", m_core->doubleToValue(double(sample.id)));
        // The factory may name another class: only a NewObjectSample (or a
        // subclass, whose instances are the same native object) records
        // what it sampled.
        Nerith::ScriptInstance* made = Nerith::scriptObjectOf(object);
        auto* newObject = isPlayerClassInstance(m_toplevel->playerCore(), made, PlayerLibraryAbc::NewObjectSample::kClassId)
                              ? static_cast<NewObjectSampleObject*>(made)
                              : nullptr;
        const uintptr_t kind = sample.type & 3;
        Nerith::ScriptInstance* sampled = nullptr;
        if (sample.kind == Sampler::kNewObject && kind == Nerith::VmRCObject::kSampledString) {
            set(object, "type", classValue(Nerith::kBuiltinClassString));
        } else if (sample.kind == Sampler::kNewObject && kind == Nerith::VmRCObject::kSampledNamespace) {
            set(object, "type", classValue(Nerith::kBuiltinClassNamespace));
        } else if (sample.kind == Sampler::kNewObject && sample.object != 0) {
            // A live object (a freed one's record no longer names it).
            sampled = reinterpret_cast<Nerith::ScriptInstance*>(sample.object);
            // An allocation that never told its type has no table.
            auto* table = kind == 0 ? reinterpret_cast<Nerith::DispatchTable*>(sample.type) : nullptr;
            set(object, "type", typeOf(sampled, table));
        }
        if (newObject != nullptr)
            newObject->recordSampledObject(sampled, sample.size);
        return object;
    }

private:
    Nerith::ClassClosure* classNamed(Nerith::TaggedValue factory, const char* name) {
        const Nerith::TaggedValue value = m_toplevel->getPublicProperty(factory, m_core->internCString(name));
        return Nerith::isObjectValue(value) && !Nerith::isNull(value)
                   ? Nerith::scriptObjectOf(value)->asClassClosure()
                   : nullptr;
    }

    Nerith::TaggedValue newInstance(Nerith::ClassClosure* type) {
        Nerith::TaggedValue argv[1] = {type->toValue()};
        return type->construct(0, argv);
    }

    void set(Nerith::TaggedValue object, const char* name, Nerith::TaggedValue value) {
        m_toplevel->setPublicProperty(object, m_core->internCString(name), value);
    }

    Nerith::TaggedValue classValue(uint32_t builtin) {
        return m_toplevel->builtinClass(builtin)->toValue();
    }

    // Class for a class, Function for a function; any other object's class
    // is the one whose instances the recorded table serves (null when none
    // can be named).
    Nerith::TaggedValue typeOf(Nerith::ScriptInstance* sampled, Nerith::DispatchTable* table) {
        if (sampled->asClassClosure() != nullptr)
            return classValue(Nerith::kBuiltinClassClass);
        if (Nerith::AvmCore::isObjectOfBuiltinType(sampled->toValue(), Nerith::kBuiltinFunction))
            return classValue(Nerith::kBuiltinClassFunction);
        Nerith::ClassClosure* cls = table != nullptr ? classOfTable(table) : nullptr;
        return cls != nullptr ? cls->toValue() : Nerith::kNullObjectValue;
    }

    // The class a table's type names, found by the type's qualified name
    // from the code that linked the table, as the code itself would name
    // it; null when the name gives another class or none.
    Nerith::ClassClosure* classOfTable(Nerith::DispatchTable* table) {
        Nerith::Traits* traits = table->traits();
        Nerith::ScopeChain* scope = table->scope();
        if (traits == nullptr || scope == nullptr || scope->poolEnv() == nullptr || traits->name() == nullptr)
            return nullptr;
        const Nerith::Multiname name(traits->ns(), traits->name());
        Nerith::ScriptEnvironment* script = m_core->domainManager()->findScriptEnvByMultiname(scope->poolEnv(), name);
        if (script == nullptr || script == Nerith::DomainManager::ambiguousScriptEnv())
            return nullptr;
        Nerith::ScriptInstance* global = script->initGlobal();
        if (!m_toplevel->hasProperty(global->toValue(), &name, global->dispatchTable()))
            return nullptr;
        const Nerith::TaggedValue value = m_toplevel->getProperty(global->toValue(), &name, global->dispatchTable());
        Nerith::ClassClosure* cls =
            Nerith::isObjectValue(value) && !Nerith::isNull(value) ? Nerith::scriptObjectOf(value)->asClassClosure() : nullptr;
        return cls != nullptr && cls->instanceTraits() == traits ? cls : nullptr;
    }

    // One StackFrame per recorded frame, innermost first: a frame of the
    // host's form names its script by id, a method frame its pseudo name or
    // its method's name and its line.
    Nerith::TaggedValue stackOf(const Nerith::Sampler::Sample& sample) {
        Nerith::ArrayObject* stack = Nerith::ArrayClass::ofToplevel(m_toplevel)->newArray(uint32_t(sample.depth));
        for (uint64_t i = 0; i < sample.depth; i++) {
            const Nerith::Sampler::StackEntry& entry = sample.stack[i];
            const Nerith::TaggedValue frame = newInstance(m_stackFrameClass);
            if (entry.words[0] == 1) {
                set(frame, "scriptID", m_core->doubleToValue(double(entry.words[2])));
                set(frame, "line", m_core->uintToValue(uint32_t(entry.words[3])));
            } else {
                auto* method = reinterpret_cast<Nerith::MethodInfo*>(entry.words[0]);
                auto* pseudo = reinterpret_cast<Nerith::String*>(entry.words[2]);
                Nerith::String* name = pseudo != nullptr ? pseudo : method != nullptr ? method->displayName() : nullptr;
                set(frame, "name", name != nullptr ? Nerith::stringValue(name) : Nerith::kNullStringValue);
                set(frame, "line", m_core->uintToValue(uint32_t(entry.words[3])));
                set(frame, "scriptID", m_core->doubleToValue(0));
            }
            stack->push(&frame, 1);
        }
        return stack->toValue();
    }

    PlayerToplevel* const m_toplevel;
    Nerith::AvmCore* const m_core;
    Nerith::ClassClosure* const m_stackFrameClass;
    Nerith::ClassClosure* const m_sampleClass;
    Nerith::ClassClosure* const m_deleteClass;
    Nerith::ClassClosure* const m_newObjectClass;
};

}  // namespace

void PlayerToplevel::startSampling() {
    if (Nerith::Sampler* sampler = samplerOf(*this))
        sampler->startSampling();
}

void PlayerToplevel::stopSampling() {
    if (Nerith::Sampler* sampler = samplerOf(*this))
        sampler->stopSampling();
}

void PlayerToplevel::pauseSampling() {
    if (Nerith::Sampler* sampler = samplerOf(*this))
        sampler->pauseSampling();
}

void PlayerToplevel::clearSamples() {
    if (Nerith::Sampler* sampler = samplerOf(*this))
        sampler->clearSamples();
}

void PlayerToplevel::sampleInternalAllocs(bool on) {
    if (Nerith::Sampler* sampler = samplerOf(*this))
        sampler->setSampleInternalAllocations(on);
}

void PlayerToplevel::setSamplerCallbackNative(Nerith::ScriptInstance* callback) {
    Nerith::Sampler* sampler = samplerOf(*this);
    if (sampler == nullptr)
        return;
    if (callback == nullptr) {
        sampler->setCallback(nullptr);
        return;
    }
    // The sampler asks the script when its buffer runs low; an error the
    // script throws counts as false.
    std::shared_ptr<CallbackRoot> root(new CallbackRoot(core()->gc(), callback));
    PlayerToplevel* toplevel = this;
    sampler->setCallback([root, toplevel] {
        return Nerith::tryCatch(
            toplevel->core(), Nerith::TryFrame::kCatchAll,
            [&] {
                Nerith::TaggedValue argv[1] = {Nerith::kNullObjectValue};
                return toplevel->callValue(root->function->toValue(), 0, argv) != Nerith::kFalseValue;
            },
            [](Nerith::Exception*) { return false; });
    });
}

double PlayerToplevel::getSampleCount() {
    Nerith::Sampler* sampler = samplerOf(*this);
    return sampler != nullptr ? double(sampler->sampleCount()) : kNoCount;
}

Nerith::TaggedValue PlayerToplevel::getSamplesNative(Nerith::ScriptInstance* factory) {
    Nerith::Sampler* sampler = samplerOf(*this);
    if (sampler == nullptr || !sampler->hasBuffer() || sampler->sampleCount() == 0 || factory == nullptr)
        return Nerith::kUndefinedValue;
    SampleReader reader(this, factory->toValue());
    Nerith::ArrayObject* samples = Nerith::ArrayClass::ofToplevel(this)->newArray();
    const uint8_t* at = sampler->firstRecord();
    Nerith::Sampler::Sample sample;
    while (sampler->readSample(at, sample)) {
        if (sample.kind == Nerith::Sampler::kNewObjectHeader && !sampler->samplesInternalAllocations())
            continue;
        const Nerith::TaggedValue value = reader.sampleObject(sample);
        if (value == Nerith::kUndefinedValue)
            break;
        samples->push(&value, 1);
    }
    return samples->toValue();
}

double PlayerToplevel::getSize(Nerith::TaggedValue value) {
    if (samplerOf(*this) == nullptr)
        return 0;
    return sizeOfValue(value);
}

Nerith::TaggedValue PlayerToplevel::getMemberNames(Nerith::TaggedValue object, bool instanceNames) {
    if (samplerOf(*this) == nullptr || !Nerith::isObjectValue(object) || Nerith::isNull(object))
        return Nerith::kUndefinedValue;
    Nerith::ScriptInstance* instance = Nerith::scriptObjectOf(object);
    Nerith::ClassClosure* asClass = instance->asClassClosure();
    Nerith::Traits* traits = instanceNames && asClass != nullptr ? asClass->instanceTraits() : instance->traits();
    // The names as QNames: the type's own, then each base's in turn.
    Nerith::ClassClosure* qnameClass = builtinClass(Nerith::kBuiltinClassQName);
    Nerith::ArrayObject* names = Nerith::ArrayClass::ofToplevel(this)->newArray();
    for (Nerith::TraitsBindings* bindings = traits != nullptr ? traits->getTraitsBindings(this) : nullptr;
         bindings != nullptr; bindings = bindings->base()) {
        const Nerith::MultinameBindingTable* table = bindings->table();
        for (uint32_t i = table->nextIndex(0); i != 0; i = table->nextIndex(i)) {
            Nerith::TaggedValue argv[3] = {qnameClass->toValue(), table->namespaceAt(i)->toValue(),
                                           Nerith::stringValue(table->nameAt(i))};
            const Nerith::TaggedValue name = qnameClass->construct(2, argv);
            names->push(&name, 1);
        }
    }
    return names->toValue();
}

double PlayerToplevel::getInvocationCountNative(Nerith::TaggedValue object, Nerith::ScriptInstance* qname,
                                                uint32_t kind) {
    if (samplerOf(*this) == nullptr)
        return kNoCount;
    Nerith::MethodEnv* env = nullptr;
    if (qname == nullptr) {
        env = methodOfFunction(object);
    } else if (!Nerith::isObjectValue(object) || Nerith::isNull(object)) {
        env = methodOfFunction(globalDefinition(*this, qname));
    } else {
        const Nerith::Multiname& name = core()->coreLibraryHooks().qnameName(qname->toValue());
        Nerith::ScriptInstance* instance = Nerith::scriptObjectOf(object);
        Nerith::DispatchTable* vtable = instance->dispatchTable();
        Nerith::Traits* traits = instance->traits();
        Nerith::TraitsBindings* bindings = traits != nullptr ? traits->getTraitsBindings(this) : nullptr;
        Nerith::Traits* declarer = nullptr;
        const Nerith::Binding binding =
            bindings != nullptr ? bindings->findBindingAndDeclarer(name, &declarer) : Nerith::kBindingNone;
        if (binding == Nerith::kBindingAmbiguous) {
            env = nullptr;
        } else if (Nerith::isMethodBinding(binding)) {
            env = vtable->methodEnv(Nerith::methodIdOf(binding));
        } else if (Nerith::isAccessorBinding(binding)) {
            // A count of the accessor as a whole means nothing: its getter
            // and its setter are counted apart.
            if (kind == kGetterKind && Nerith::hasGetter(binding))
                env = vtable->methodEnv(Nerith::getterIdOf(binding));
            else if (kind == kSetterKind && Nerith::hasSetter(binding))
                env = vtable->methodEnv(Nerith::setterIdOf(binding));
        } else if (Nerith::isSlotBinding(binding)) {
            if (declarer == traits)
                env = methodOfFunction(instance->getSlotValue(Nerith::slotIdOf(binding)));
        } else if (binding == Nerith::kBindingNone && hasProperty(object, &name, vtable)) {
            env = methodOfFunction(getProperty(object, &name, vtable));
        }
    }
    return env != nullptr ? double(env->invocationCount()) : kNoCount;
}

bool PlayerToplevel::isGetterSetter(Nerith::TaggedValue object, Nerith::ScriptInstance* qname) {
    if (samplerOf(*this) == nullptr)
        return false;
    if (!Nerith::isObjectValue(object) || Nerith::isNull(object))
        throwArgumentErrorName(Nerith::kErrorInvalidArgumentValue, "object");
    if (qname == nullptr)
        throwArgumentErrorName(Nerith::kErrorInvalidArgumentValue, "qname");
    const Nerith::Multiname& name = core()->coreLibraryHooks().qnameName(qname->toValue());
    Nerith::Traits* traits = Nerith::scriptObjectOf(object)->traits();
    Nerith::TraitsBindings* bindings = traits != nullptr ? traits->getTraitsBindings(this) : nullptr;
    if (bindings == nullptr)
        return false;
    Nerith::Traits* declarer = nullptr;
    const Nerith::Binding binding = bindings->findBindingAndDeclarer(name, &declarer);
    return binding != Nerith::kBindingAmbiguous && Nerith::isAccessorBinding(binding);
}

Nerith::ScriptInstance* PlayerToplevel::getLexicalScopes(Nerith::ScriptInstance* function) {
    if (samplerOf(*this) == nullptr || function == nullptr)
        return nullptr;
    Nerith::MethodEnv* env = function->methodEnvOfFunction();
    Nerith::ScopeChain* chain = env != nullptr ? env->scope() : nullptr;
    if (chain == nullptr)
        return nullptr;
    Nerith::ArrayObject* scopes = Nerith::ArrayClass::ofToplevel(this)->newArray(chain->size());
    for (uint32_t i = 0; i < chain->size(); i++) {
        const Nerith::TaggedValue scope = chain->scope(i);
        scopes->push(&scope, 1);
    }
    return scopes;
}

Nerith::TaggedValue PlayerToplevel::getSavedThis(Nerith::ScriptInstance* function) {
    if (samplerOf(*this) == nullptr || function == nullptr)
        return Nerith::kUndefinedValue;
    Nerith::MethodClosure* closure = function->asMethodClosure();
    return closure != nullptr ? closure->identityReceiver() : Nerith::kUndefinedValue;
}

Nerith::String* PlayerToplevel::getMasterString(Nerith::String* text) {
    if (samplerOf(*this) == nullptr || text == nullptr)
        return nullptr;
    return text->getMaster();
}

}  // namespace PlayerScript
