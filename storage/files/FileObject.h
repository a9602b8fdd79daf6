// FileClass and FileObject: the class object of zarvo.filesystem.File and
// the engine side of a File: its native path, access flags and red line
// (kept by the file reference), the natives through which any file
// reference's checks and state are reached, and the two forms of the path.
#pragma once

#include "storage/files/FilePaths.h"
#include "storage/files/FileReferenceObject.h"

namespace PlayerScript {

class FileObject;

class FileClass final : public FileReferenceClass {
public:
    explicit FileClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
    // Where the class's script slots (its separator and line ending) begin.
    static const uint32_t kScriptSlotOffset;

    // ---- Natives over any file reference (`fileReference` may be null) ----
    // Null: the privilege "fileRead"; else the reference's read check.
    void _checkAccessFor(Nerith::ScriptInstance* fileReference);
    // TypeError 2007 for null; else the path check.
    void _checkPathAccessFor(Nerith::ScriptInstance* fileReference);
    // TypeError 2007 for null; else the write check.
    void _checkUpdateFor(Nerith::ScriptInstance* fileReference);
    // TypeError 2007 for null.
    uint32_t _getFlagsFor(Nerith::ScriptInstance* fileReference);
    uint32_t _getRedlineFor(Nerith::ScriptInstance* fileReference);
    // Null for null and for a reference without a path.
    Nerith::String* _getNativePathFor(Nerith::ScriptInstance* fileReference);
    Nerith::String* _getNativePath(Nerith::ScriptInstance* fileReference);

private:
    // The reference; TypeError 2007 naming "fileReference" for null.
    FileReferenceObject* requireReference(Nerith::ScriptInstance* fileReference);
};
inline const uint32_t FileClass::kScriptSlotOffset = sizeof(FileClass);

class FileObject final : public FileReferenceObject {
public:
    using FileReferenceObject::FileReferenceObject;

    // ---- Natives ----
    void set_nativePath(Nerith::String* value);
    Nerith::String* get_nativePath();
    void set_url(Nerith::String* value);
    Nerith::String* get_url();
    // IOError 3003 when nothing is at the path.
    double get_size();

private:
    // ArgumentError `id` (2007 naming the parameter, 2004).
    [[noreturn]] void throwArgumentError(int32_t id, const char* parameter);
};

}  // namespace PlayerScript
