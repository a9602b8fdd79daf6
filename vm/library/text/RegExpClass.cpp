#include "vm/library/text/RegExpClass.h"

#include "memory/GCBase.h"
#include "memory/GCWeakRef.h"
#include "vm/core/AvmCore.h"
#include "vm/core/RegExpCache.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/text/CompiledRegExp.h"
#include "vm/library/text/Utf8IndexMap.h"
#include "vm/strings/VmString.h"
#include "vm/types/DispatchTable.h"
#include "vm/types/Traits.h"

namespace Nerith {

namespace {

// The instances a script subclass of RegExp makes through its base: the
// empty pattern, which matches everywhere.
ScriptInstance* createEmptyRegExp(ClassClosure* cls) {
    return RegExpObject::create(cls->instanceTable(), cls->prototype(), cls->core()->emptyString(),
                                cls->core()->emptyString());
}

// Where the flags of a source without flags begin: after its second '/'
// that no '\' precedes, or -1.
int32_t flagsInSource(const String* source) {
    int32_t slashes = 0;
    for (int32_t i = 0; i < source->length(); ++i) {
        if (source->charAt(i) == '/' && (i == 0 || source->charAt(i - 1) != '\\') && ++slashes == 2)
            return i + 1;
    }
    return -1;
}

}  // namespace

// ---- The class object ----

bool RegExpClass::isRegExp(TaggedValue value) {
    return AvmCore::isObjectOfBuiltinType(value, kBuiltinRegExp);
}

RegExpClass::RegExpClass(DispatchTable* classTable) : ClassClosure(classTable, createEmptyRegExp) {}

ClassClosure* RegExpClass::createClassClosure(DispatchTable* classTable) {
    TXgc::GC* gc = TXgc::GCBase::gcOf(classTable);
    auto* cls = new (gc, classTable->traits()->totalSize()) RegExpClass(classTable);
    ClassClosure* objectClass = cls->toplevel()->objectClass();
    AvmCore* core = cls->core();
    cls->setPrototype(RegExpObject::create(cls->instanceTable(), objectClass->prototype(),
                                           core->internCString("(?:)"), core->emptyString()));
    return cls;
}

RegExpObject* RegExpClass::newRegExp(String* source, String* flags) {
    return RegExpObject::create(instanceTable(), prototype(), source, flags);
}

const Utf8IndexMap& RegExpClass::subjectMap(String* subject) {
    if (m_subjectMap == nullptr || m_subject->get() != subject) {
        TXgc::GCBase* gc = TXgc::GCBase::of(this);
        m_subjectMap.reset();
        m_subjectMap = std::make_shared<const Utf8IndexMap>(subject);
        m_subject.set(gc, this, gc->getWeakRef(subject));
        m_work.bytesConverted += uint64_t(m_subjectMap->byteLength());
    }
    return *m_subjectMap;
}

std::shared_ptr<const Utf8IndexMap> RegExpClass::heldSubjectMap(String* subject) {
    subjectMap(subject);
    return m_subjectMap;
}

ArrayClass* RegExpClass::arrayClass() {
    if (m_arrayClass.value() == nullptr)
        m_arrayClass.set(this, ArrayClass::ofToplevel(toplevel()));
    return m_arrayClass.value();
}

bool RegExpClass::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ClassClosure::traceExact(gc, cursor);
    if (cursor == 0) {
        gc->markReachable(m_subject);
        gc->markReachable(m_arrayClass.value());
    }
    return more;
}

TaggedValue RegExpClass::call(uint32_t argc, TaggedValue* argv) {
    if (argc >= 1 && RegExpClass::isRegExp(argv[1]) && (argc < 2 || argv[2] == kUndefinedValue))
        return argv[1];
    return construct(argc, argv);
}

TaggedValue RegExpClass::construct(uint32_t argc, TaggedValue* argv) {
    const TaggedValue pattern = argc >= 1 ? argv[1] : kUndefinedValue;
    const TaggedValue flags = argc >= 2 ? argv[2] : kUndefinedValue;
    RegExpObject* made = nullptr;
    if (RegExpClass::isRegExp(pattern)) {
        if (flags != kUndefinedValue)
            toplevel()->throwTypeError(kErrorRegExpFlagsWithRegExp);
        made = RegExpObject::copyOf(static_cast<RegExpObject*>(scriptObjectOf(pattern)));
    } else {
        AvmCore* core = this->core();
        String* source = pattern == kUndefinedValue ? core->emptyString() : core->valueToString(pattern);
        made = newRegExp(source, flags == kUndefinedValue ? nullptr : core->valueToString(flags));
    }
    return initializeInstance(made, argc, argv);
}

// ---- Instances ----

RegExpObject::RegExpObject(DispatchTable* vtable, ScriptInstance* delegate)
    : ScriptInstance(vtable, delegate) {}

RegExpObject::~RegExpObject() {
    m_lastIndex = 0;
    m_options = 0;
    m_global = false;
    m_hasNamedGroups = false;
}

RegExpObject* RegExpObject::create(DispatchTable* vtable, ScriptInstance* delegate, String* source,
                                   String* flags) {
    TXgc::GC* gc = TXgc::GCBase::gcOf(vtable);
    auto* made = new (gc, vtable->traits()->totalSize()) RegExpObject(vtable, delegate);
    made->compile(source, flags);
    return made;
}

RegExpObject* RegExpObject::copyOf(RegExpObject* other) {
    DispatchTable* vtable = other->dispatchTable();
    TXgc::GC* gc = TXgc::GCBase::gcOf(vtable);
    auto* made = new (gc, vtable->traits()->totalSize()) RegExpObject(vtable, other->delegate());
    made->m_source.set(made, other->m_source);
    made->m_compiled = other->m_compiled;
    made->m_options = other->m_options;
    made->m_global = other->m_global;
    made->m_hasNamedGroups = other->m_hasNamedGroups;
    return made;
}

void RegExpObject::compile(String* source, String* flags) {
    m_source.set(this, source);
    m_options = CompiledRegExp::kUtf8;
    RegExpCache& cache = core()->regExpCache();
    // The pair as given is the key: it decides everything read from it
    // (without flags, those after a second '/' of the source), so a pair
    // the cache holds needs no reading.
    if (!cache.contains(source, flags)) {
        readSource(source);
        if (flags != nullptr)
            readFlags(flags, 0);
        else if (const int32_t first = flagsInSource(source); first >= 0)
            readFlags(source, first);
    }

    const RegExpCache::Lookup found = cache.lookup(source, flags);
    if (found.hit) {
        m_compiled = found.entry->compiled;
        m_options = found.entry->options;
        m_global = found.entry->global;
        m_hasNamedGroups = found.entry->hasNamedGroups;
        return;
    }
    CompiledRegExp::Outcome outcome;
    m_compiled = CompiledRegExp::compile(core(), source, m_options, outcome);
    if (outcome == CompiledRegExp::Outcome::kStackExhausted)
        toplevel()->throwError(kErrorStackOverflow);
    if (found.entry != nullptr)
        found.entry->fill(source, flags, m_compiled, m_options, m_global, m_hasNamedGroups);
}

void RegExpObject::readSource(const String* source) {
    const int32_t length = source->length();
    for (int32_t i = 0; i + 3 < length; ++i) {
        if (source->charAt(i) == '(' && source->charAt(i + 1) == '?' && source->charAt(i + 2) == 'P' &&
            source->charAt(i + 3) == '<')
            m_hasNamedGroups = true;
    }
}

void RegExpObject::readFlags(const String* flagText, int32_t first) {
    for (int32_t i = first; flagText != nullptr && i < flagText->length(); ++i) {
        switch (flagText->charAt(i)) {
            case 'g':
                m_global = true;
                break;
            case 'i':
                m_options |= CompiledRegExp::kCaseless;
                break;
            case 'm':
                m_options |= CompiledRegExp::kMultiline;
                break;
            case 's':
                m_options |= CompiledRegExp::kDotAll;
                break;
            case 'x':
                m_options |= CompiledRegExp::kExtended;
                break;
            default:
                break;
        }
    }
}

bool RegExpObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ScriptInstance::traceExact(gc, cursor);
    if (cursor == 0) {
        gc->markReachable(m_source.value());
        gc->markReachable(m_compiled);
    }
    return more;
}

TaggedValue RegExpObject::call(uint32_t argc, TaggedValue* argv) {
    return exec(argc >= 1 ? core()->valueToString(argv[1]) : core()->emptyString());
}

// ---- Natives ----

String* RegExpObject::get_source() {
    return m_source;
}

bool RegExpObject::get_global() {
    return m_global;
}

bool RegExpObject::get_ignoreCase() {
    return (m_options & CompiledRegExp::kCaseless) != 0;
}

bool RegExpObject::get_multiline() {
    return (m_options & CompiledRegExp::kMultiline) != 0;
}

int32_t RegExpObject::get_lastIndex() {
    return m_lastIndex;
}

void RegExpObject::set_lastIndex(int32_t i) {
    m_lastIndex = i;
}

bool RegExpObject::get_dotall() {
    return (m_options & CompiledRegExp::kDotAll) != 0;
}

bool RegExpObject::get_extended() {
    return (m_options & CompiledRegExp::kExtended) != 0;
}

TaggedValue RegExpObject::AS3_exec(String* s) {
    return exec(s);
}

}  // namespace Nerith
