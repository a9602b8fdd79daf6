#include "tests/legacy/LegacyHostTestSupport.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "legacy/AuxiliaryData.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/NumberParsing.h"
#include "legacy/ScriptObject.h"
#include "memory/GC.h"
#include "memory/SystemMalloc.h"

namespace legacy_testing {

namespace {

constexpr const char* kModelNameTexts[] = {"__proto__", "__resolve", "length"};
constexpr int kMaxCallArguments = 8;

}  // namespace

TestLegacyHost::TestLegacyHost(TXgc::GC* gc) : TXgc::GCRoot(gc), m_stack(gc) {
    m_emptyRecord = StringRep16::createEmptyRecord(gc);
    m_sharedAuxiliary = AuxiliaryData::create(gc);
    for (int i = 0; i < 3; i++)
        m_modelNames[i] = internedNameOf(kModelNameTexts[i], m_version).stringRecord();
    for (int bit = 0; bit < kClipEventBits; bit++)
        m_clipEventNames[bit] = m_emptyRecord;
    gc->setEmbedder(static_cast<LegacyHost*>(this));
}

TestLegacyHost::~TestLegacyHost() {
    if (gc()->embedder() == static_cast<LegacyHost*>(this))
        gc()->setEmbedder(nullptr);
}

ScriptObject* TestLegacyHost::newPlainObject(uint32_t capacity) {
    ScriptObject* object = new (gc(), ScriptObject::kAllocFlags) ScriptObject(this, capacity);
    object->setSecurityContext(m_runningContext);
    return object;
}

ScriptObject* TestLegacyHost::newArrayObject(int32_t length) {
    ScriptObject* array = newPlainObject(uint32_t(length < 0 ? 0 : length) + 3);
    array->setKind(kObjectKindArray);
    return array;
}

StringRep16* TestLegacyHost::internName(StringRep16* text) {
    const bool legacy = m_version < 6;
    const char16_t* units = text->getUTF16();
    for (int i = 0; i < m_nameCount; i++) {
        if (m_names[i]->length() == text->length() &&
            StringRep16::compareUTF16(m_names[i], units, legacy) == 0)
            return m_names[i];
    }
    if (m_nameCount == kNameCapacity) {
        ADD_FAILURE() << "the test host's name table is full";
        return text;
    }
    m_names[m_nameCount++] = text;
    int32_t index;
    if (parseIntRadixUtf16(units, &index, 10, true))
        text->setArrayIndex(index);
    text->internLowerCase(*this);
    return text;
}

ScriptAtom TestLegacyHost::internedNameOf(const char* text, int swfVersion) {
    if (text == nullptr || text[0] == 0)
        return ScriptAtom::ofName(m_emptyRecord);
    return ScriptAtom::ofName(internName(StringRep16::fromCString(*this, text, swfVersion)));
}

ScriptAtom TestLegacyHost::internedNameOf(int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return internedNameOf(text, m_version);
}

ScriptAtom TestLegacyHost::modelName(ModelName name) const {
    return ScriptAtom::ofName(m_modelNames[int(name)]);
}

ScriptAtom TestLegacyHost::clipEventHandlerName(int bit) const {
    return ScriptAtom::ofName(m_clipEventNames[bit]);
}

int32_t TestLegacyHost::toInteger(ScriptAtom value) {
    const ScriptAtom atom = value.unwrapped();
    if (!atom.isNumber())
        return 0;
    const double number = atom.getNumber();
    return std::isfinite(number) ? int32_t(std::trunc(number)) : 0;
}

bool TestLegacyHost::callWithThis(ScriptObject* target, int argc, ScriptObject* function) {
    ScriptAtom arguments[kMaxCallArguments];
    if (argc > kMaxCallArguments) {
        ADD_FAILURE() << "a call with " << argc << " arguments";
        return false;
    }
    // The last pushed is the first argument.
    for (int i = 0; i < argc; i++)
        arguments[i] = m_stack.pop();
    NativeCallInfo call{};
    call.argc = argc;
    call.argv = arguments;
    call.result = ScriptAtom::undefined();
    call.thisAtom = ScriptAtom::ofObject(target);
    call.callee = function;
    NativeFunction native = function != nullptr ? function->auxiliaryData()->nativeFunction() : nullptr;
    if (native != nullptr) {
        call.methodIndex = reinterpret_cast<intptr_t>(function->auxiliaryData()->nativeData());
        native(&call);
    } else {
        ADD_FAILURE() << "the test host calls native functions only";
    }
    m_stack.push(call.result);
    return false;
}

ScriptObject* TestLegacyHost::clipObjectOf(ScriptThread*) {
    ADD_FAILURE() << "the test host has no timelines";
    return nullptr;
}

ScriptThread* TestLegacyHost::timelineAtPath(const char*) {
    ADD_FAILURE() << "the test host has no timelines";
    return nullptr;
}

void TestLegacyHost::timelineMemberStored(ScriptThread*, StringRep16*) {
    ADD_FAILURE() << "the test host has no timelines";
}

char* TestLegacyHost::targetPathCopy(ScriptThread*) {
    ADD_FAILURE() << "the test host has no timelines";
    return nullptr;
}

bool TestLegacyHost::isGlobalContent(ScriptThread*) const {
    ADD_FAILURE() << "the test host has no timelines";
    return false;
}

ScriptAtom nameOf(TestLegacyHost& host, const char* text) {
    return host.cStringToStringAtom(text, host.getContentVersion());
}

ScriptAtom stringOf(TestLegacyHost& host, const char* text) {
    ScriptAtom value;
    value.setCString(&host, text, host.getContentVersion());
    return value;
}

ScriptAtom numberOf(TestLegacyHost& host, double number) {
    ScriptAtom value;
    value.setDouble(&host, number);
    return value;
}

std::string takeText(char* text) {
    std::string result = text != nullptr ? text : "<null>";
    TXgc::systemFree(text);
    return result;
}

ScriptAtom memberValue(ScriptObject* object, TestLegacyHost& host, const char* name) {
    ScriptMember* slot = object->findMember(nameOf(host, name), host.isCaseSensitive());
    return slot != nullptr ? slot->value.atom() : ScriptAtom::undefined();
}


StringRep16* TestLegacyHost::stringRecordOf(ScriptAtom value) {
    const ScriptAtom atom = value.unwrapped();
    if (atom.isString())
        return atom.stringRecord();
    std::string text;
    switch (atom.kind()) {
        case ScriptAtom::kKindInteger:
        case ScriptAtom::kKindNumber: {
            char number[32];
            std::snprintf(number, sizeof number, "%.15g", atom.getNumber());
            text = number;
            break;
        }
        case ScriptAtom::kKindBoolean:
            text = atom.booleanValue() ? "true" : "false";
            break;
        case ScriptAtom::kKindNull:
            text = "null";
            break;
        case ScriptAtom::kKindObject:
            text = "[object Object]";
            break;
        default:
            text = "undefined";
            break;
    }
    return StringRep16::fromCString(*this, text.c_str(), m_version);
}

bool TestLegacyHost::booleanOf(ScriptAtom value) {
    const ScriptAtom atom = value.unwrapped();
    if (atom.isNumber())
        return atom.getNumber() != 0 && !std::isnan(atom.getNumber());
    if (atom.isString())
        return !atom.stringRecord()->isEmpty();
    return atom.isBoolean() ? atom.booleanValue() : atom.isObject();
}

}  // namespace legacy_testing
