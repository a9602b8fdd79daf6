// FileClass and FileObject: the class object of zarvo.filesystem.File and
// the engine side of a File: its native path (in the file reference) and
// the folder its URL counts from.
#pragma once

#include "storage/files/FilePaths.h"
#include "storage/files/FileReferenceObject.h"

namespace PlayerScript {

class FileClass final : public FileReferenceClass {
public:
    explicit FileClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
    // Where the class's script slots (its separator and line ending) begin.
    static const uint32_t kScriptSlotOffset;
};
inline const uint32_t FileClass::kScriptSlotOffset = sizeof(FileClass);

class FileObject final : public FileReferenceObject {
public:
    using FileReferenceObject::FileReferenceObject;

    // ---- Natives ----
    void set_nativePath(Nerith::String* value);
    Nerith::String* get_nativePath() { return path(); }
    void set_url(Nerith::String* value);
    // Null without a path.
    Nerith::String* get_url();
    // IOError 3003 when nothing is at the path.
    double get_size();

private:
    // ArgumentError `id` (2007 naming the parameter, 2004).
    [[noreturn]] void throwArgumentError(int32_t id, const char* parameter);

    filepaths::UrlRoot m_urlRoot = filepaths::UrlRoot::kFile;
};

}  // namespace PlayerScript
