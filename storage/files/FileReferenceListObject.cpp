#include "storage/files/FileReferenceListObject.h"

#include "CoreLibraryConstants.h"
#include "PlayerLibraryConstants.h"
#include "memory/GCBase.h"
#include "net/FileReferenceManager.h"
#include "net/SecurityContext.h"
#include "net/script/UrlAccessErrors.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerStrings.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/EngineEventDispatch.h"
#include "storage/files/FileReferenceObject.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/objects/BuiltinClassTable.h"

namespace PlayerScript {

FileReferenceListClass::FileReferenceListClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<FileReferenceListObject>) {}

Nerith::ClassClosure* FileReferenceListClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<FileReferenceListClass>(classTable);
}

bool FileReferenceListObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = EventDispatcherObject::traceExact(gc, cursor);
    if (cursor == 0)
        gc->markReachable(m_fileList.value());
    return more;
}

bool FileReferenceListObject::browse(Nerith::ScriptInstance* typeFilter) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    CorePlayer* player = static_cast<PlayerAvmCore*>(core())->player();
    SecurityContext* caller = toplevel->getCurrentSecurityContext();
    if (player->getAllowNetworking() == 2 && !caller->isApplicationContext()) {
        throwUrlAccessError(toplevel, CorePlayer::kUrlCheckNoNetworking, "FileReferenceList.browse",
                            caller->getUrl(), "");
    }
    FileReferenceObject::checkTransferAllowed(toplevel, FileReferenceObject::TransferKind::kUpload);
    if (!player->isPrivilegedContext(caller))
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError,
                                          kErrorUserInteractionRequired);
    FileReferenceObject::checkNoBrowse(toplevel);
    Nerith::ClassClosure* arrays = toplevel->builtinClass(Nerith::CoreLibraryAbc::Array::kClassId);
    Nerith::TaggedValue argv[] = {arrays->toValue()};
    m_fileList.set(this, Nerith::scriptObjectOf(arrays->construct(0, argv)));
    if (typeFilter != nullptr)
        FileReferenceObject::checkFileFilters(toplevel, typeFilter);
    return player->fileReferenceManager()->startBrowse(FileReferenceManager::kFileList, this);
}

void FileReferenceListObject::filesChosen(const std::vector<std::string>& paths) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    auto* list = static_cast<Nerith::ArrayObject*>(m_fileList.value());
    Nerith::ClassClosure* references = toplevel->playerClass(PlayerLibraryAbc::FileReference::kClassId);
    for (const std::string& path : paths) {
        Nerith::TaggedValue argv[] = {references->toValue()};
        Nerith::ScriptInstance* reference = Nerith::scriptObjectOf(references->construct(0, argv));
        static_cast<FileReferenceObject*>(reference)->takeChosenFile(path);
        if (list != nullptr) {
            const Nerith::TaggedValue element = reference->toValue();
            list->push(&element, 1);
        }
    }
    dispatchSimpleEvent(this, static_cast<PlayerAvmCore*>(core())->playerString(kPlayerStringSelect), false, false);
}

}  // namespace PlayerScript
