// FileReferenceClass and FileReferenceObject: the class object of
// zarvo.net.FileReference and the engine side of a file reference. So far
// it holds the file's native path, the part of the networking layer's file
// record that File needs.
#pragma once

#include <cstddef>

#include "memory/RCMember.h"
#include "player/script/events/EventDispatcherObject.h"

namespace PlayerScript {

class FileReferenceClass : public Nerith::ClassClosure {
public:
    explicit FileReferenceClass(Nerith::DispatchTable* classTable);
    // For subclasses, whose instances their own creator makes.
    FileReferenceClass(Nerith::DispatchTable* classTable, Nerith::InstanceCreator creator)
        : ClassClosure(classTable, creator) {}
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class FileReferenceObject : public EventDispatcherObject {
public:
    using EventDispatcherObject::EventDispatcherObject;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // The native path; null until set.
    Nerith::String* path() const { return m_path; }
    void setPath(Nerith::String* path) { m_path.set(this, path); }

private:
    TXgc::RCMember<Nerith::String> m_path;
};

}  // namespace PlayerScript
