#include "tests/player/script/system/SystemCallerSupport.h"

#include "content/ScriptPlayer.h"
#include "player/script/PlayerCodeContext.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/VmString.h"

namespace player_script_testing {

Nerith::CodeContext* SystemCallerTest::contextOf(SystemCaller& caller) {
    return PlayerScript::PlayerCodeContext::create(&caller.core, caller.content->domainEnv(), kTestContentLevel,
                                                   caller.content, caller.content->securityContext());
}

Nerith::TaggedValue SystemCaller::classValue(uint32_t classId) const {
    return toplevel->playerClass(classId)->toValue();
}

Nerith::TaggedValue SystemCaller::get(uint32_t classId, const char* name) const {
    return toplevel->getPublicProperty(classValue(classId), core.internCString(name));
}

void SystemCaller::set(uint32_t classId, const char* name, Nerith::TaggedValue value) const {
    toplevel->setPublicProperty(classValue(classId), core.internCString(name), value);
}

Nerith::TaggedValue SystemCaller::call(uint32_t classId, const char* name,
                                       std::initializer_list<Nerith::TaggedValue> args) const {
    Nerith::TaggedValue argv[4] = {classValue(classId)};
    uint32_t count = 0;
    for (Nerith::TaggedValue arg : args)
        argv[++count] = arg;
    return toplevel->callValue(get(classId, name), count, argv);
}

Nerith::TaggedValue SystemCaller::definition(const char* qualified) const {
    return toplevel->getDefinitionByNameInDomain(toplevel->playerDomainEnv(), core.internCString(qualified));
}

Nerith::TaggedValue SystemCaller::string(const char* text) const {
    return text != nullptr ? Nerith::stringValue(core.internCString(text)) : Nerith::kNullObjectValue;
}

std::string SystemCaller::textOf(Nerith::TaggedValue value) const {
    return text(core.valueToString(value));
}

}  // namespace player_script_testing
