// Definitions by name, as getDefinitionByName and the application domain's
// lookups read them, and the classes that SymbolClass tags bound to the
// characters of the domain's contents.
#include "CoreLibraryConstants.h"
#include "PlayerLibraryConstants.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "net/SecurityContext.h"
#include "player/CorePlayer.h"
#include "player/script/ClassCharacterMap.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerToplevel.h"
#include "vm/core/DomainEnv.h"
#include "vm/core/DomainManager.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/MethodEnv.h"
#include "vm/exec/TryFrame.h"
#include "vm/names/Multiname.h"
#include "vm/names/Namespace.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/strings/VmString.h"
#include "vm/types/Traits.h"
#include "player/script/PlayerErrorIds.h"

namespace PlayerScript {

namespace {

constexpr int32_t kErrorDefinitionNotFound = 2131;

// "Vector.<" and where it starts, when the name has the vector form.
int32_t vectorPrefixAt(Nerith::AvmCore* core, Nerith::String* name) {
    const int32_t length = name->length();
    if (length <= 9 || name->charAt(length - 1) != u'>')
        return -1;
    return name->indexOf(core->internCString("Vector.<"));
}

Nerith::ClassClosure* classOfValue(Nerith::TaggedValue value) {
    return Nerith::isObjectValue(value) && !Nerith::isNull(value)
               ? Nerith::scriptObjectOf(value)->asClassClosure()
               : nullptr;
}

}  // namespace

void PlayerToplevel::parseQualifiedName(Nerith::String* name, Nerith::Multiname& out) {
    Nerith::AvmCore* core = this->core();
    Nerith::String* uri = core->emptyString();
    Nerith::String* local = name;
    const int32_t colons = name->lastIndexOf(core->internCString("::"));
    if (colons >= 0) {
        uri = name->_substring(0, colons);
        local = name->_substring(colons + 2, name->length());
    } else if (const int32_t dot = name->lastIndexOf(core->internCString(".")); dot >= 0) {
        uri = name->_substring(0, dot);
        local = name->_substring(dot + 1, name->length());
    }
    Nerith::Namespace* ns = core->internNamespace(
        core->makeNamespaceUnversioned(core->internString(uri), Nerith::Namespace::kPublic));
    out = Nerith::Multiname(ns, core->internString(local));
}

Nerith::TaggedValue PlayerToplevel::getDefinitionByNameInDomain(Nerith::DomainEnv* domainEnv,
                                                                Nerith::String* name) {
    if (name == nullptr)
        throwArgumentErrorName(Nerith::kErrorNullArgument, "name");
    Nerith::AvmCore* core = this->core();
    if (const int32_t p = vectorPrefixAt(core, name); p >= 0) {
        Nerith::ClassClosure* base =
            p == 0 ? builtinClass(Nerith::CoreLibraryAbc::Vector::kClassId)
                   : classOfValue(getDefinitionByNameInDomain(domainEnv, name->_substring(0, p + 6)));
        const Nerith::TaggedValue type =
            getDefinitionByNameInDomain(domainEnv, name->_substring(p + 8, name->length() - 1));
        if (base == nullptr)
            throwTypeError(Nerith::kErrorTypeApplicationOnNonParameterizedType);
        Nerith::TaggedValue argv[] = {base->toValue(), type};
        return base->applyTypeArguments(1, argv);
    }
    Nerith::Multiname multiname;
    parseQualifiedName(name, multiname);
    if (domainEnv == nullptr)
        throwPlayerErrorOfClass(Nerith::kBuiltinClassReferenceError, kErrorDefinitionNotFound,
                                {core->errorArgFromMultiname(&multiname)});
    Nerith::ScriptEnvironment* script = core->domainManager()->findScriptEnvByMultiname(domainEnv, multiname);
    if (script == nullptr)
        throwReferenceError(Nerith::kErrorUndefinedVariable, &multiname);
    if (script == Nerith::DomainManager::ambiguousScriptEnv())
        throwReferenceError(Nerith::kErrorAmbiguousBinding, &multiname);
    Nerith::ScriptInstance* global = script->initGlobal();
    return getProperty(global->toValue(), &multiname, global->dispatchTable());
}

Nerith::TaggedValue PlayerToplevel::getDefinitionByName(Nerith::String* name) {
    PlayerCodeContext* context = currentPlayerContext();
    if (context == nullptr)
        return Nerith::kNullObjectValue;
    return getDefinitionByNameInDomain(context->domainEnv(), name);
}

Nerith::ClassClosure* PlayerToplevel::getClassByNameOrThrow(Nerith::String* name) {
    Nerith::ClassClosure* cls = classOfValue(getDefinitionByName(name));
    if (cls == nullptr)
        throwReferenceErrorString(Nerith::kErrorClassNotFound, name);
    return cls;
}

Nerith::ClassClosure* PlayerToplevel::getClassByNameInDomainOrThrow(Nerith::DomainEnv* domainEnv,
                                                                    Nerith::String* name) {
    Nerith::ClassClosure* cls = classOfValue(getDefinitionByNameInDomain(domainEnv, name));
    if (cls == nullptr)
        throwReferenceErrorString(Nerith::kErrorClassNotFound, name);
    return cls;
}

bool PlayerToplevel::hasDefinitionByName(Nerith::DomainEnv* domainEnv, Nerith::String* name) {
    if (name == nullptr || domainEnv == nullptr)
        return false;
    Nerith::AvmCore* core = this->core();
    if (const int32_t p = vectorPrefixAt(core, name); p >= 0) {
        return (p == 0 || hasDefinitionByName(domainEnv, name->_substring(0, p + 6))) &&
               hasDefinitionByName(domainEnv, name->_substring(p + 8, name->length() - 1));
    }
    bool found = false;
    Nerith::tryCatch(
        core, Nerith::TryFrame::kCatchAll,
        [&] {
            Nerith::Multiname multiname;
            parseQualifiedName(name, multiname);
            Nerith::ScriptEnvironment* script =
                core->domainManager()->findScriptEnvByMultiname(domainEnv, multiname);
            found = script != nullptr && script != Nerith::DomainManager::ambiguousScriptEnv();
        },
        [&](Nerith::Exception*) { found = false; });
    return found;
}

// ---- Symbol classes ----

SCharacter* PlayerToplevel::findCharacterForClass(Nerith::ClassClosure* cls, int32_t kind) {
    return findCharacterForTraits(cls->instanceTraits(), kind);
}

SCharacter* PlayerToplevel::findCharacterForTraits(Nerith::Traits* instanceTraits, int32_t kind) {
    m_contents.removeCollected();
    for (uint32_t i = 0; i < m_contents.length(); i++) {
        ScriptPlayer* content = m_contents.get(i);
        ClassCharacterMap* tables = content != nullptr ? content->symbolTables() : nullptr;
        if (tables == nullptr)
            continue;
        for (Nerith::Traits* traits = instanceTraits; traits != nullptr; traits = traits->base()) {
            SCharacter* character = tables->characterOfTraits(traits);
            if (character == nullptr)
                continue;
            const int32_t found = character->kind() == SCharacter::kEngineSprite
                                      ? int32_t(SCharacter::kSprite)
                                      : character->kind();
            if (kind == -1 || found == kind)
                return character;
            throwClassKindMismatch();
        }
    }
    return nullptr;
}

void PlayerToplevel::throwClassKindMismatch() {
    playerCore()->player()->setContentError();
    PlayerCodeContext* context = currentPlayerContext();
    const char* url =
        context != nullptr && context->securityContext() != nullptr ? context->securityContext()->getUrl() : "";
    playerCore()->throwPlayerError(playerClass(PlayerLibraryAbc::InvalidSWFError::kClassId), kErrorInvalidSwf,
                                   {errorArg(url)});
}

Nerith::ClassClosure* PlayerToplevel::findClassForCharacter(SCharacter* character) {
    m_contents.removeCollected();
    for (uint32_t i = 0; i < m_contents.length(); i++) {
        ScriptPlayer* content = m_contents.get(i);
        ClassCharacterMap* tables = content != nullptr ? content->symbolTables() : nullptr;
        if (tables == nullptr)
            continue;
        if (Nerith::ClassClosure* cls = tables->classOfCharacter(character))
            return cls;
    }
    return nullptr;
}

}  // namespace PlayerScript
