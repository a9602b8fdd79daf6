// The parser's entry, its version check, its one way of failing, and the
// primitive and index readers every section uses.
#include "vm/abc/AbcParser.h"

#include <cstdlib>

#include "vm/abc/AbcStubSelection.h"
#include "vm/core/AvmCore.h"
#include "vm/abc/MethodInfo.h"
#include "vm/names/Multiname.h"
#include "vm/names/Namespace.h"
#include "vm/abc/NativeBindingInstaller.h"
#include "vm/abc/PoolBytes.h"
#include "vm/abc/PoolObject.h"
#include "vm/core/ToplevelVerifyError.h"
#include "vm/core/VerboseOptions.h"

namespace Nerith {

namespace {

// The version words the parser accepts, as major << 16 | minor.
constexpr uint32_t kStubVersion = 0;
constexpr uint32_t kVersion46_16 = (46u << 16) | 16u;
constexpr uint32_t kVersion47_12 = (47u << 16) | 12u;

struct VersionWord {
    uint16_t minor;
    uint16_t major;
    uint32_t combined() const { return uint32_t(major) << 16 | minor; }
};

VersionWord versionOf(std::span<const uint8_t> data) {
    return VersionWord{uint16_t(data[0] | data[1] << 8), uint16_t(data[2] | data[3] << 8)};
}

}  // namespace

void AbcParser::verifyError(AvmCore* core, int32_t id, std::initializer_list<PoolErrorArg> args) {
    if (core->config().verifyOnly) {
        // A verifying run reports the first failure and stops.
        String* texts[3] = {};
        size_t i = 0;
        for (const PoolErrorArg& arg : args) {
            if (i < 3)
                texts[i++] = poolErrorArgumentText(core, arg);
        }
        TextWriter& console = core->console();
        console.writeCString("VERIFY FAILED: ");
        console.writeString(core->formatErrorMessage(id, texts[0], texts[1], texts[2]));
        console.writeChar('\n');
        std::exit(1);
    }
    // The parser runs before any environment exists: no toplevel, so the
    // thrown value is the id itself.
    raiseBlockVerifyError(core, nullptr, id, args);
}

int32_t AbcParser::checkVersion(std::span<const uint8_t> data) {
    if (data.size() < 4)
        return kAbcCorrupt;
    const uint32_t version = versionOf(data).combined();
    if (version == kStubVersion || version == kVersion46_16 || version == kVersion47_12)
        return 0;
    return kAbcNotAbcFile;
}

PoolObject* AbcParser::decode(const AbcParseEnvironment& env, PoolBytes* data,
                              NativeBindingInstaller* installer) {
    AvmCore* core = env.core;
    const std::span<const uint8_t> bytes = data->span();
    if (bytes.size() >= 4 && core->verboseFor(kVerboseParse)) {
        const VersionWord version = versionOf(bytes);
        TextWriter& console = core->console();
        console.writeCString("major=");
        console.writeUint(version.major);
        console.writeCString(" minor=");
        console.writeUint(version.minor);
        console.writeChar('\n');
    }
    switch (checkVersion(bytes)) {
        case 0:
            break;
        case kAbcNotAbcFile: {
            const VersionWord version = versionOf(bytes);
            verifyError(core, kAbcNotAbcFile, {uint32_t(version.major), uint32_t(version.minor)});
        }
        default:
            verifyError(core, kAbcCorrupt);
    }
    if (installer == nullptr) {
        AotAbcDescriptor* block = selectStubBlock(bytes, env.compiledBlocks);
        if (block == nullptr)
            verifyError(core, kAbcCorrupt);
        return parseSelectedBlock(env, block);
    }
    AbcParser parser(env, data, installer);
    PoolObject* pool = parser.parse();
    if (pool == nullptr)
        verifyError(core, kAbcCorrupt);
    return pool;
}

AbcParser::AbcParser(const AbcParseEnvironment& env, PoolBytes* data, NativeBindingInstaller* installer)
    : m_core(env.core),
      m_env(env),
      m_data(data),
      m_installer(installer),
      m_bytes(data->span()),
      m_in(m_bytes, 4),
      m_instances(env.core->gc(), 0) {}

PoolObject* AbcParser::parse() {
    readConstantPool();
    readMethods();
    readMetadata();
    readInstances();
    if (m_env.coreLibrary)
        recordBuiltinInstanceTypes();
    readClasses();
    if (m_env.coreLibrary)
        m_core->builtinTraits().initClassTypes(m_pool);
    readScripts();
    readBodies();
    return m_pool;
}

// ---- Primitive readers ----

uint8_t AbcParser::readU8() {
    const std::optional<uint8_t> value = m_in.readU8();
    if (!value)
        fail(kAbcCorrupt);
    return *value;
}

uint32_t AbcParser::readU30() {
    const std::optional<uint32_t> value = m_in.readU30();
    if (!value)
        fail(kAbcCorrupt);
    return *value;
}

uint32_t AbcParser::readU32() {
    const std::optional<uint32_t> value = m_in.readVarU32();
    if (!value)
        fail(kAbcCorrupt);
    return *value;
}

int32_t AbcParser::readS32() {
    const std::optional<int32_t> value = m_in.readS32();
    if (!value)
        fail(kAbcCorrupt);
    return *value;
}

double AbcParser::readD64() {
    const std::optional<double> value = m_in.readD64();
    if (!value)
        fail(kAbcCorrupt);
    return *value;
}

uint32_t AbcParser::readCount() {
    const uint32_t count = readU30();
    if (count > m_in.remaining())
        fail(kAbcCorrupt);
    return count;
}

void AbcParser::skipBytes(uint32_t count) {
    if (!m_in.readBytes(count))
        fail(kAbcCorrupt);
}

// ---- Index readers ----

Namespace* AbcParser::namespaceAt(uint32_t index) {
    if (index == 0)
        return nullptr;
    if (index >= m_namespaceCount)
        fail(kAbcCpoolIndexRange, {index, m_namespaceCount});
    return m_pool->namespaceAt(index);
}

Namespace* AbcParser::readNamespace() {
    return namespaceAt(readU30());
}

void AbcParser::checkStringIndex(uint32_t index) {
    if (index == 0 || index >= m_stringCount)
        fail(kAbcCpoolIndexRange, {index, m_stringCount});
}

String* AbcParser::stringAt(uint32_t index) {
    checkStringIndex(index);
    return m_pool->stringAt(index);
}

void AbcParser::skipString() {
    const uint32_t index = readU30();
    if (index != 0)
        checkStringIndex(index);
}

void AbcParser::readTypeName(Multiname& name) {
    const uint32_t index = readU30();
    if (index == 0) {
        name = Multiname(m_core->publicNamespaceFor(m_env.apiVersion), m_core->constant(kStrAsterisk));
        name.setFlags(0);
        return;
    }
    if (index >= m_multinameCount)
        fail(kAbcCpoolIndexRange, {index, m_multinameCount});
    m_pool->decodeMultiname(m_pool->multinamePosition(index), name);
}

uint32_t AbcParser::readQName(Multiname& name) {
    const uint32_t index = readU30();
    if (index == 0 || index >= m_multinameCount)
        fail(kAbcCpoolIndexRange, {index, m_multinameCount});
    m_pool->decodeMultiname(m_pool->multinamePosition(index), name);
    const bool plain =
        name.name() != nullptr && name.namespaceCount() > 0 && !name.isAttr() && !name.isRuntime();
    const bool oneNamespace = name.isQName() || (m_pool->mayHoldNatives() && name.isNsset());
    if (!plain || !oneNamespace)
        fail(kAbcCpoolWrongType, {index});
    return index;
}

MethodInfo* AbcParser::methodAt(uint32_t index) {
    if (index >= m_methodCount)
        fail(kAbcMethodIndexRange, {index, m_methodCount});
    MethodInfo* method = m_pool->getMethodInfo(index);
    if (method == nullptr)
        fail(kAbcMethodBeforeDefinition, {index});
    return method;
}

MethodInfo* AbcParser::readMethod() {
    return methodAt(readU30());
}

}  // namespace Nerith
