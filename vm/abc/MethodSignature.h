// MethodSignature: a method's declared types resolved to Traits, its default
// values, and the frame sizes of its body. Built from the method_info and
// method_body entries on first need (MethodInfo::signature,
// MethodInfo::resolveTypes) and held by the method only weakly.
//
// Parameter types follow the record, then one default value per optional
// parameter (the last optionalCount parameters).
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/GCMember.h"
#include "memory/GCObject.h"
#include "vm/values/TaggedValue.h"

namespace Nerith {

class AvmCore;
class MethodInfo;
class Toplevel;
class Traits;

class MethodSignature final : public TXgc::GCObject {
public:
    // Finalized: default values hold counted references.
    static constexpr int kAllocFlags =
        TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize | TXgc::gcFlagExactTrace;

    // The bytes one value takes in the native argument area: every slot is a
    // machine word on this host (a pointer, a tagged value or a double).
    static constexpr int32_t kArgumentSlotSize = int32_t(sizeof(uintptr_t));

    // A signature with room for `paramCount` types and `optionalCount`
    // defaults, all empty.
    static MethodSignature* create(TXgc::GC* gc, int32_t paramCount, int32_t optionalCount);
    ~MethodSignature() override;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // ---- Types ----
    // Null is the any type.
    Traits* returnType() const { return m_returnType; }
    Traits* receiverType() const { return m_receiverType; }
    // Parameter i, counted from 1 (0 is the receiver).
    Traits* paramType(int32_t i) const { return i == 0 ? receiverType() : paramTypes()[i - 1].get(); }

    // ---- Counts ----
    int32_t paramCount() const { return m_paramCount; }
    int32_t optionalCount() const { return m_optionalCount; }
    int32_t requiredParamCount() const { return m_paramCount - m_optionalCount; }
    // Whether extra arguments are accepted (arguments, rest or ignore-rest).
    bool takesAnyArgs() const { return m_takesAnyArgs; }
    bool isNative() const { return m_isNative; }
    // Bytes of the native argument area: the receiver and each parameter.
    int32_t argumentAreaSize() const { return m_argumentAreaSize; }

    // ---- Defaults ----
    // The default of optional parameter i (0 <= i < optionalCount).
    TaggedValue defaultValue(int32_t i) const { return defaults()[i]; }
    // The default of parameter p (counted from 1), which must be optional.
    TaggedValue defaultValueOfParam(int32_t p) const { return defaults()[p - requiredParamCount() - 1]; }

    // ---- The body ----
    // Where the body's code bytes start; 0 without a body.
    uint32_t codePosition() const { return m_codePosition; }
    int32_t maxStack() const { return m_maxStack; }
    int32_t localCount() const { return m_localCount; }
    // max_scope_depth minus init_scope_depth.
    int32_t scopeDepth() const { return m_scopeDepth; }
    // localCount + scopeDepth + maxStack + 1, rounded up to even.
    int32_t frameSize() const { return m_frameSize; }

    // The most slots a frame may take. The parser refuses a body asking for
    // more (1107), so frame sizes, and their sizes in bytes, fit in 32 bits.
    static constexpr int64_t kMaxFrameSize = int64_t(1) << 20;
    // The frame size of a body, summed in 64 bits: each size is a u30, and
    // their sum may pass 2^31.
    static int64_t frameSizeFor(int64_t maxStack, int64_t localCount, int64_t scopeDepth) {
        const int64_t size = localCount + scopeDepth + maxStack + 1;
        return size + (size & 1);
    }

private:
    friend class MethodInfo;

    MethodSignature(int32_t paramCount, int32_t optionalCount);

    // The parameter types, then the defaults, follow the object.
    TXgc::GCMember<Traits>* paramTypes() { return reinterpret_cast<TXgc::GCMember<Traits>*>(this + 1); }
    const TXgc::GCMember<Traits>* paramTypes() const {
        return reinterpret_cast<const TXgc::GCMember<Traits>*>(this + 1);
    }
    TaggedValue* defaults() { return reinterpret_cast<TaggedValue*>(paramTypes() + m_paramCount); }
    const TaggedValue* defaults() const {
        return reinterpret_cast<const TaggedValue*>(paramTypes() + m_paramCount);
    }
    void setDefault(int32_t i, TaggedValue value);
    void setBody(uint32_t codePosition, int32_t maxStack, int32_t localCount, int32_t scopeDepth);
    // Sets frameSize from the body sizes.
    void finishFrame();

    TXgc::GCMember<Traits> m_returnType;
    TXgc::GCMember<Traits> m_receiverType;
    uint32_t m_codePosition = 0;
    const int32_t m_paramCount;
    const int32_t m_optionalCount;
    int32_t m_argumentAreaSize = 0;
    int32_t m_maxStack = 0;
    int32_t m_localCount = 0;
    int32_t m_scopeDepth = 0;
    int32_t m_frameSize = 0;
    bool m_isNative = false;
    bool m_takesAnyArgs = false;
};

}  // namespace Nerith
