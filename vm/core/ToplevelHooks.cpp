// What a toplevel without a player does where the player's toplevel has a
// say: all code is privileged, UTF-8 is the one character set (any other
// name is refused rather than read or written as nothing), values are
// encoded with the core library's own codec, and aliases are registered
// under the builtin code's domain.
#include <strings.h>

#include <memory>

#include "memory/SystemMalloc.h"
#include "vm/core/AvmCore.h"
#include "vm/core/CoreLibraryHooks.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/MethodEnv.h"
#include "vm/exec/PoolEnv.h"
#include "vm/core/Toplevel.h"
#include "vm/library/data/DataInput.h"
#include "vm/library/data/DataOutput.h"
#include "vm/strings/StringText.h"

namespace Nerith {

namespace {

// The id of the one character set a core toplevel knows.
constexpr int32_t kCharsetUTF8 = 0;

// The first encoding with the self-describing value format; the earlier
// ones are the player's to read and write.
constexpr uint32_t kFirstCoreObjectEncoding = 3;

struct SystemFree {
    void operator()(char* block) const { TXgc::systemFree(block); }
};

}  // namespace

bool Toplevel::isPrivilegedCode() {
    return true;
}

// ArgumentError 2008 naming "charSet" for anything but UTF-8.
int32_t Toplevel::charsetId(String* name) {
    UTF8Text text(name);
    if (strcasecmp(text.c_str(), "utf-8") != 0 && strcasecmp(text.c_str(), "utf8") != 0)
        throwArgumentErrorName(kErrorParameterNotAcceptedValue, "charSet");
    return kCharsetUTF8;
}

// The text ends at the first zero byte; every byte is consumed.
String* Toplevel::decodeBytes(DataInput* source, uint32_t length, int32_t) {
    std::unique_ptr<char, SystemFree> text(
        static_cast<char*>(TXgc::systemMalloc(size_t(length) + 1, TXgc::kSystemMallocCanFail)));
    if (text == nullptr)
        throwMemoryError(kErrorOutOfMemory);
    source->read(text.get(), length);
    text.get()[length] = 0;
    return m_core->newStringUTF8(text.get());
}

void Toplevel::encodeString(String* text, int32_t, DataOutput* sink) {
    UTF8Text utf8(text);
    sink->write(utf8.bytes(), uint32_t(utf8.length()));
}

String* Toplevel::fromPlatformCodePage(const char*) {
    return nullptr;
}

TaggedValue Toplevel::readObject(uint32_t encoding, DataInput* input) {
    if (encoding < kFirstCoreObjectEncoding)
        throwArgumentErrorName(kErrorInvalidArgumentValue, "objectEncoding");
    return m_core->coreLibraryHooks().readObject(this, input);
}

void Toplevel::writeObject(uint32_t encoding, DataOutput* output, TaggedValue value) {
    if (encoding < kFirstCoreObjectEncoding)
        throwArgumentErrorName(kErrorInvalidArgumentValue, "objectEncoding");
    m_core->coreLibraryHooks().writeObject(this, output, value);
}

void Toplevel::byteArrayCreated(ScriptInstance*) {}

DomainEnv* Toplevel::classAliasDomainEnv() {
    ScriptEnvironment* builtin = m_builtinEnvironment.get();
    return builtin != nullptr ? builtin->poolEnv()->domainEnv() : nullptr;
}

}  // namespace Nerith
