// FilePromiseWrapperClass and FilePromiseWrapperObject: the engine side of
// zarvo.desktop.FilePromiseWrapper. This platform has no native drag and
// drop or clipboard file promise, so the object only remembers the code
// that made it, and its natives accept anything and do nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/GCMember.h"
#include "memory/RCMember.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

class SecurityContext;

namespace Nerith {
class String;
}

namespace PlayerScript {

class FilePromiseWrapperClass final : public Nerith::ClassClosure {
public:
    explicit FilePromiseWrapperClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class FilePromiseWrapperObject final : public Nerith::ScriptInstance {
public:
    // Records the context of the running code (none outside player code).
    FilePromiseWrapperObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;
    // The script side's promise and data source follow these fields.
    static const uint32_t kScriptSlotOffset;

    SecurityContext* creatorContext() const { return m_creatorContext; }
    Nerith::ScriptInstance* dataSource() const { return m_dataSource.value(); }
    Nerith::ScriptInstance* dataStream() const { return m_dataStream.value(); }

    // ---- Natives: without a platform promise, each does nothing ----
    void nativeInitMethodClosures(Nerith::ScriptInstance*, Nerith::ScriptInstance*, Nerith::ScriptInstance*,
                                  Nerith::ScriptInstance*, Nerith::ScriptInstance*) {}
    void nativeOnDataSourceEvent(Nerith::String*) {}
    void nativeOnDataSourceProgress(int32_t, int32_t) {}
    void nativeOnDataSourceIOError(Nerith::String*, int32_t, Nerith::ScriptInstance*) {}
    void nativeOnDataSourceSecurityError(Nerith::String*, int32_t, Nerith::ScriptInstance*) {}
    void nativeOnHTTPStatus(int32_t, Nerith::ScriptInstance*) {}

private:
    TXgc::GCMember<SecurityContext> m_creatorContext;
    // The platform promise's source and stream: nothing sets them here.
    TXgc::RCMember<Nerith::ScriptInstance> m_dataSource;
    TXgc::RCMember<Nerith::ScriptInstance> m_dataStream;
};

inline const uint32_t FilePromiseWrapperObject::kScriptSlotOffset = sizeof(FilePromiseWrapperObject);

}  // namespace PlayerScript
