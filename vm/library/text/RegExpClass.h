// RegExpClass and RegExpObject: the class object of RegExp and its
// instances, a pattern compiled by PCRE (CompiledRegExp) with its flags.
//
// Matching works on the UTF-8 form of the subject (Utf8IndexMap); every
// position a script sees is a UTF-16 index. Files: RegExpClass.cpp (the
// class object, construction, the flags and the natives),
// RegExpOperations.cpp (exec, search, match, replace and split, which the
// String natives use too).
//
// Expressions made from the same pair of source and flags strings share
// one compiled pattern through the core's cache (vm/core/RegExpCache.h).
// The class object keeps the UTF-8 form of the last subject its
// expressions matched, so that a loop of global exec calls over one long
// string converts it once.
#pragma once

#include <cstdint>
#include <memory>

#include "memory/GCMember.h"
#include "memory/RCMember.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

namespace Nerith {

class ArrayClass;
class ArrayObject;
class CompiledRegExp;
class RegExpObject;
class Utf8IndexMap;

class RegExpClass final : public ClassClosure {
public:
    explicit RegExpClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
    // Whether `value` is a RegExp object.
    static bool isRegExp(TaggedValue value);
    // Where the script slots of the type begin: right after this structure.
    static const uint32_t kScriptSlotOffset;

    // RegExp(re) gives re itself; anything else constructs.
    TaggedValue call(uint32_t argc, TaggedValue* argv) override;
    // new RegExp(pattern, flags): a copy of a RegExp pattern (TypeError
    // 1100 with flags), else the pattern's text with the flags' text.
    TaggedValue construct(uint32_t argc, TaggedValue* argv) override;

    // A new expression of this class: `flags` null reads the flags after a
    // second unescaped '/' of the source.
    RegExpObject* newRegExp(String* source, String* flags);

    // The UTF-8 form of `subject`: the one kept from the last operation
    // when that was on this same string, else a new one, kept in its place.
    // Borrowed: valid until the next call of either form on this class. An
    // operation during which no script code runs starts no other one, so
    // it may borrow the form, without counting a shared owner every call.
    const Utf8IndexMap& subjectMap(String* subject);
    // The same form held: it stays valid while script code runs (and may
    // match other strings through this class), as in a replace whose
    // function script code is.
    std::shared_ptr<const Utf8IndexMap> heldSubjectMap(String* subject);

    // The Array class of this class's toplevel, which match arrays are
    // made of: looked up once, not for every match.
    ArrayClass* arrayClass();

    // The work this class's expressions did, as tests count it.
    struct Work {
        uint64_t matcherCalls = 0;
        uint64_t bytesConverted = 0;
    };
    Work& work() { return m_work; }

    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

private:
    // The string of the kept form, held weakly: the cache keeps no script
    // text alive, and a string that died is never mistaken for a new one
    // at its address.
    TXgc::GCMember<TXgc::GCWeakRef> m_subject;
    std::shared_ptr<const Utf8IndexMap> m_subjectMap;
    TXgc::RCMember<ArrayClass> m_arrayClass;
    Work m_work;
};
inline const uint32_t RegExpClass::kScriptSlotOffset = sizeof(RegExpClass);

class RegExpObject final : public ScriptInstance {
public:
    RegExpObject(DispatchTable* vtable, ScriptInstance* delegate);
    ~RegExpObject() override;

    // An expression of `source` and `flags` (see RegExpClass::newRegExp).
    static RegExpObject* create(DispatchTable* vtable, ScriptInstance* delegate, String* source,
                                String* flags);
    // A copy sharing the pattern, with the other's type and delegate and
    // lastIndex 0.
    static RegExpObject* copyOf(RegExpObject* other);

    // ---- Matching (RegExpOperations.cpp) ----
    // The match array ("index", "input", the match and every group), or
    // null; a global expression starts at and updates lastIndex.
    TaggedValue exec(String* subject);
    // The index of the first match, or -1; lastIndex is left alone.
    int32_t search(String* subject);
    // A global expression's matches as an Array; otherwise exec.
    TaggedValue match(String* subject);
    // The subject with the first match, or every match of a global
    // expression, replaced by the expanded text or by what `function`
    // returns for it.
    String* replace(String* subject, String* replacement);
    String* replaceWithFunction(String* subject, TaggedValue function);
    // The pieces between matches and the groups of each match, at most
    // `limit` (1 or more) of them.
    ArrayObject* split(String* subject, uint32_t limit);

    // ---- ScriptInstance operations ----
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;
    // Calling an expression execs the text of its first argument.
    TaggedValue call(uint32_t argc, TaggedValue* argv) override;

    // ---- Natives ----
    String* get_source();
    bool get_global();
    bool get_ignoreCase();
    bool get_multiline();
    int32_t get_lastIndex();
    void set_lastIndex(int32_t i);
    bool get_dotall();
    bool get_extended();
    TaggedValue AS3_exec(String* s);

private:
    // Reads the flags and compiles the pattern, or takes both from the
    // core's cache (the stack-overflow error when PCRE runs out of native
    // stack).
    void compile(String* source, String* flags);
    // Notes named groups in the source.
    void readSource(const String* source);
    // The flags from character `first` of `flagText` (none when null).
    void readFlags(const String* flagText, int32_t first);
    // The class object of every RegExp, which keeps the subjects' forms.
    RegExpClass* regExpClass() const;
    // The match from byte `start` into `offsets` (sized for the pattern's
    // groups), counted in the work of `regExps` (this expression's class);
    // false when there is none.
    bool matchAt(RegExpClass* regExps, const Utf8IndexMap& subject, int32_t start, int32_t* offsets);
    // The match array of a successful matchAt, whose ends are the unit
    // indexes matchStart and matchEnd, made of the Array class that
    // `regExps` keeps.
    ArrayObject* matchArray(Toplevel* toplevel, RegExpClass* regExps, String* subject, const Utf8IndexMap& map,
                            const int32_t* offsets, int32_t matchStart, int32_t matchEnd);
    // The loop that replace and replaceWithFunction share.
    template <class Expand>
    String* replaceMatches(String* subject, Expand&& expand);

    TXgc::RCMember<String> m_source;
    TXgc::GCMember<CompiledRegExp> m_compiled;
    int32_t m_lastIndex = 0;
    int32_t m_options = 0;
    bool m_global = false;
    bool m_hasNamedGroups = false;
};

}  // namespace Nerith
