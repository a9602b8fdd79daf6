// FileReferenceListClass and FileReferenceListObject: the class object of
// zarvo.net.FileReferenceList and its instances' list of chosen files.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "memory/RCMember.h"
#include "player/script/events/EventDispatcherObject.h"

namespace PlayerScript {

class FileReferenceListClass final : public Nerith::ClassClosure {
public:
    explicit FileReferenceListClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class FileReferenceListObject final : public EventDispatcherObject {
public:
    using EventDispatcherObject::EventDispatcherObject;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // ---- Natives ----
    Nerith::ScriptInstance* get_fileList() { return m_fileList; }
    // The checks of FileReference.browse, then a new empty file list and the
    // dialog (which ends in "select" or "cancel" at the next idle pass).
    bool browse(Nerith::ScriptInstance* typeFilter);

    // The dialog chose the files at `paths` (UTF-8): a new FileReference
    // for each, in order, in the file list; "select".
    void filesChosen(const std::vector<std::string>& paths);

private:
    TXgc::RCMember<Nerith::ScriptInstance> m_fileList;
};

}  // namespace PlayerScript
