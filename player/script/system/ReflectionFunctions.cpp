// zarvo.utils' reflection functions: the native getAliasName and the
// compiled describeType, getQualifiedClassName and
// getQualifiedSuperclassName, which call the VM's reflection package.
#include <string>

#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/PlayerToplevel.h"
#include "vm/core/AvmCore.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/CompiledBody.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

Nerith::String* PlayerToplevel::getAliasName(Nerith::TaggedValue value) {
    if (value == Nerith::kUndefinedValue)
        throwTypeError(Nerith::kErrorUndefinedTermHasNoProperties);
    if (Nerith::isNull(value))
        return nullptr;
    Nerith::String* alias = getAliasOfClass(dispatchTableOfValue(value)->traits());
    if (alias != nullptr && alias->length() == 0 && Nerith::isObjectValue(value)) {
        if (Nerith::ClassClosure* cls = Nerith::scriptObjectOf(value)->asClassClosure())
            alias = getAliasOfClass(cls->instanceTraits());
    }
    return alias != nullptr && alias->length() != 0 ? alias : nullptr;
}

}  // namespace PlayerScript

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

using Nerith::CompiledFrame;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

// The flags of nerith.describeType this library describes with: every
// part of a type but the instance view (ZARVO10_FLAGS).
constexpr uint32_t kDescribeFlags = 1535;

// nerith.<name>, the VM's reflection package.
TaggedValue reflectionFunction(CompiledFrame& frame, const char* name) {
    auto* toplevel = static_cast<PlayerToplevel*>(frame.toplevel());
    const std::string qualified = std::string("nerith::") + name;
    return toplevel->getDefinitionByNameInDomain(toplevel->playerDomainEnv(),
                                                 frame.core()->internCString(qualified.c_str()));
}

}  // namespace

// var x:XML = nerith.describeType(value, ZARVO10_FLAGS);
// var alias:String = getAliasName(value);
// if (alias != null) x.@alias = alias;
// return x;
ScriptInstance* Script_Reflection::describeType(ScriptInstance*, TaggedValue value, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue description = frame.call(reflectionFunction(frame, "describeType"), Nerith::kNullObjectValue,
                                               value, kDescribeFlags);
    Nerith::String* alias = static_cast<PlayerToplevel*>(frame.toplevel())->getAliasName(value);
    if (alias != nullptr)
        frame.toplevel()->setPublicProperty(description, frame.text("@alias"), Nerith::stringValue(alias));
    return Nerith::isObjectValue(description) && !Nerith::isNull(description) ? Nerith::scriptObjectOf(description)
                                                                              : nullptr;
}

Nerith::String* Script_Reflection::getQualifiedClassName(ScriptInstance*, TaggedValue value, MethodEnv* env) {
    CompiledFrame frame(env);
    return frame.core()->stringOrNullOf(
        frame.call(reflectionFunction(frame, "getQualifiedClassName"), Nerith::kNullObjectValue, value));
}

Nerith::String* Script_Reflection::getQualifiedSuperclassName(ScriptInstance*, TaggedValue value, MethodEnv* env) {
    CompiledFrame frame(env);
    return frame.core()->stringOrNullOf(
        frame.call(reflectionFunction(frame, "getQualifiedSuperclassName"), Nerith::kNullObjectValue, value));
}

// The script defines no class: its functions are bound by their traits.
TaggedValue Script_Reflection::scriptInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
