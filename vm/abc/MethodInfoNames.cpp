// Printable method names, for stack traces, the sampler and verbose output:
// "A/get x", "A$cinit", "global$init", "<anonymous>", or "MethodInfo-12"
// when the core keeps no method names.
#include "vm/core/AvmCore.h"
#include "vm/abc/MethodInfo.h"
#include "vm/abc/PoolObject.h"
#include "vm/strings/TextWriter.h"
#include "vm/types/Traits.h"
#include "vm/strings/VmString.h"

namespace Nerith {

String* MethodInfo::displayName() {
    AvmCore* core = this->core();
    PoolObject* pool = m_pool;
    const SharedStrings* shared = core->sharedStrings();
    if (pool->keepsMethodNames()) {
        String* name = m_methodId >= 0 ? pool->methodNameFor(uint32_t(m_methodId)) : nullptr;
        if (name != nullptr && name->length() == 0)
            name = core->constant(kStrAnonymous);
        if (Traits* declarer = declaringTraits()) {
            String* result = PoolObject::qualifiedName(core, declarer->ns(), declarer->name());
            const char* suffix = nullptr;
            if (isTypeInitializer() && declarer->posKind() == TraitsPosKind::Class)
                suffix = "cinit";
            else if (isTypeInitializer() && declarer->posKind() == TraitsPosKind::Script)
                suffix = "$init";
            else if (name != nullptr)
                suffix = hasFlag(kGetter) ? "/get " : hasFlag(kSetter) ? "/set " : "/";
            if (suffix != nullptr)
                result = String::concatStrings(shared, result, core->internCString(suffix));
            if (suffix != nullptr && suffix[0] == '/')
                result = String::concatStrings(shared, result, name);
            return result;
        }
        if (name != nullptr)
            return name;
    }
    return String::concatStrings(shared, core->internCString("MethodInfo-"), core->internInt(m_methodId));
}

void MethodInfo::printName(TextWriter& writer) {
    writer.writeString(displayName());
    writer.writeCString("()");
}

}  // namespace Nerith
