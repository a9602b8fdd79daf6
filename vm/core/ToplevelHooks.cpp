// What a toplevel without a player does where the player's toplevel has a
// say: all code is privileged, there are no character sets beyond the
// default one, and aliases are registered under the builtin code's domain.
#include "vm/core/AvmCore.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/MethodEnv.h"
#include "vm/core/NotBuiltYet.h"
#include "vm/exec/PoolEnv.h"
#include "vm/core/Toplevel.h"

namespace Nerith {

namespace {

// The first encoding with the self-describing value format; the earlier
// ones are the player's to read and write.
constexpr uint32_t kFirstCoreObjectEncoding = 3;

}  // namespace

bool Toplevel::isPrivilegedCode() {
    return true;
}

int32_t Toplevel::charsetId(String*) {
    return 0;
}

String* Toplevel::decodeBytes(DataInput*, uint32_t, int32_t) {
    return m_core->emptyString();
}

void Toplevel::encodeString(String*, int32_t, DataOutput*) {}

String* Toplevel::fromPlatformCodePage(const char*) {
    return nullptr;
}

TaggedValue Toplevel::readObject(uint32_t encoding, DataInput*) {
    if (encoding < kFirstCoreObjectEncoding)
        throwArgumentErrorName(kErrorInvalidArgumentValue, "objectEncoding");
    notBuiltYet("Toplevel::readObject: the AMF3 codec");
}

void Toplevel::writeObject(uint32_t encoding, DataOutput*, TaggedValue) {
    if (encoding < kFirstCoreObjectEncoding)
        throwArgumentErrorName(kErrorInvalidArgumentValue, "objectEncoding");
    notBuiltYet("Toplevel::writeObject: the AMF3 codec");
}

void Toplevel::byteArrayCreated(ScriptInstance*) {}

DomainEnv* Toplevel::classAliasDomainEnv() {
    ScriptEnvironment* builtin = m_builtinEnvironment.get();
    return builtin != nullptr ? builtin->poolEnv()->domainEnv() : nullptr;
}

}  // namespace Nerith
