// FileReference's transfers: the checks of their arguments, of the
// administrator's settings and of the one transfer a reference may have at
// a time, and what this platform does after them: dialogs that end in
// "cancel", loads on the record's worker; uploads are in
// FileReferenceUpload.cpp, downloads in FileReferenceDownload.cpp.
#include <algorithm>
#include <cstring>
#include <string>

#include "CoreLibraryConstants.h"
#include "PlayerLibraryConstants.h"
#include "net/FileReferenceManager.h"
#include "net/SecurityContext.h"
#include "net/script/URLRequestObject.h"
#include "net/script/UrlAccessErrors.h"
#include "platform/ios/player/CTGlobals.h"
#include "player/CorePlayer.h"
#include "player/util/CTFileManager.h"
#include "player/util/FileNames.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerStrings.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/UncaughtErrors.h"
#include "player/script/events/EngineEventDispatch.h"
#include "storage/files/FileFilterObject.h"
#include "storage/files/FileReferenceObject.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"
#include "vm/types/Traits.h"

namespace PlayerScript {

namespace {

constexpr int32_t kErrorLoadAndSaveUnavailable = 2014;
constexpr int32_t kErrorOneBrowseAtATime = 2041;
constexpr int32_t kErrorFieldNameEmpty = 2085;
constexpr int32_t kErrorTransferProhibited = 2086;
constexpr int32_t kErrorFileFilterFormat = 2097;
// More filters than any dialog shows are not looked at.
constexpr uint32_t kMostFileFilters = 1048576;
constexpr int32_t kErrorProhibitedFileName = 2087;
constexpr int32_t kErrorPostDataByteArray = 2127;
constexpr int32_t kErrorOneTransferAtATime = 2174;

bool isByteArrayValue(PlayerToplevel* toplevel, Nerith::TaggedValue value) {
    if (!Nerith::isObjectValue(value) || Nerith::isNullOrUndefined(value))
        return false;
    Nerith::ClassClosure* byteArrayClass = toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId);
    return Nerith::scriptObjectOf(value)->traits()->subtypeof(byteArrayClass->instanceTraits());
}

bool methodIs(Nerith::String* method, const char* name) {
    return method != nullptr && method->equalsLatin1(name);
}

CorePlayer* playerOf(PlayerToplevel* toplevel) {
    return static_cast<PlayerAvmCore*>(toplevel->core())->player();
}

bool listsHost(const std::vector<std::string>& domains, const char* host) {
    return std::find(domains.begin(), domains.end(), std::string(host)) != domains.end();
}

}  // namespace

PlatformFileReference& FileReferenceObject::record() {
    if (m_record == nullptr)
        m_record = PlayerToplevel::of(this)->playerCore()->player()->createFileDialogObject(referenceKind());
    return *m_record;
}

void FileReferenceObject::claim(Operation operation) {
    if (!record().tryBeginOperation(operation)) {
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError,
                                                          kErrorOneTransferAtATime);
    }
}

void FileReferenceObject::checkTransferAllowed(PlayerToplevel* toplevel, TransferKind kind) {
    SecurityContext* context = toplevel->getCurrentSecurityContext();
    if (context == nullptr || context->getSandboxType() == SecurityContext::kApplication ||
        context->getSandboxType() == SecurityContext::kLocalTrusted)
        return;
    const AdministratorSettings& admin = playerOf(toplevel)->globals()->admin;
    const char* host = context->getUrlResolution().getHostForDomain().c_str();
    host = host != nullptr ? host : "";
    bool barred = false;
    switch (kind) {
        case TransferKind::kUpload:
            barred = admin.localFileReadDisable ||
                     (admin.fileUploadDisable && !listsHost(admin.fileUploadEnabledDomains, host));
            break;
        case TransferKind::kDownload:
            barred = admin.localFileReadDisable ||
                     (admin.fileDownloadDisable && !listsHost(admin.fileDownloadEnabledDomains, host));
            break;
        // A load or a save is refused whatever the domain lists hold.
        case TransferKind::kLoad:
            barred = admin.fileUploadDisable;
            break;
        case TransferKind::kSave:
            barred = admin.fileDownloadDisable;
            break;
    }
    if (barred)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError,
                                          kErrorTransferProhibited);
}

void FileReferenceObject::checkNoBrowse(PlayerToplevel* toplevel) {
    FileReferenceManager* files = playerOf(toplevel)->existingFileReferenceManager();
    if (files != nullptr && files->isBrowsing())
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError, kErrorOneBrowseAtATime);
}

void FileReferenceObject::checkRequest(Nerith::ScriptInstance* request) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    if (request == nullptr)
        toplevel->throwNullParameterError("request");
    if (isByteArrayValue(toplevel, static_cast<URLRequestObject*>(request)->get_data()))
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, kErrorPostDataByteArray);
}

void FileReferenceObject::upload(Nerith::ScriptInstance* request, Nerith::String* uploadDataFieldName, bool) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    checkTransferAllowed(toplevel, TransferKind::kUpload);
    if (request == nullptr)
        toplevel->throwNullParameterError("request");
    if (uploadDataFieldName == nullptr)
        toplevel->throwNullParameterError("uploadDataFieldName");
    if (uploadDataFieldName->length() == 0) {
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, kErrorFieldNameEmpty,
                                          {toplevel->errorArg("uploadDataFieldName")});
    }
    Nerith::String* method = static_cast<URLRequestObject*>(request)->get_method();
    if (!methodIs(method, "POST") && !methodIs(method, "GET"))
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, Nerith::kErrorInvalidParameter);
    checkRequest(request);
    startUpload(request, uploadDataFieldName, false);
}

void FileReferenceObject::uploadUnencoded(Nerith::ScriptInstance* request) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    checkTransferAllowed(toplevel, TransferKind::kUpload);
    if (request == nullptr)
        toplevel->throwNullParameterError("request");
    Nerith::String* method = static_cast<URLRequestObject*>(request)->get_method();
    if (method == nullptr || methodIs(method, "GET"))
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, Nerith::kErrorInvalidParameter);
    checkRequest(request);
    startUpload(request, nullptr, true);
}

void FileReferenceObject::checkFileFilters(PlayerToplevel* toplevel, Nerith::ScriptInstance* filters) {
    auto* list = static_cast<Nerith::ArrayObject*>(filters);
    const uint32_t count = std::min(list->getLengthValue(), kMostFileFilters);
    Nerith::ClassClosure* filterClass = toplevel->playerClass(PlayerLibraryAbc::FileFilter::kClassId);
    bool withMacTypes = false;
    for (uint32_t i = 0; i < count; i++) {
        const Nerith::TaggedValue element = list->getIndexedProperty(i);
        const bool isFilter = Nerith::isObjectValue(element) && !Nerith::isNullOrUndefined(element) &&
                              Nerith::scriptObjectOf(element)->traits()->subtypeof(filterClass->instanceTraits());
        auto* filter = isFilter ? static_cast<FileFilterObject*>(Nerith::scriptObjectOf(element)) : nullptr;
        auto filled = [](Nerith::String* text) { return text != nullptr && text->length() != 0; };
        // The first filter decides whether all have a macType.
        if (i == 0 && filter != nullptr)
            withMacTypes = filled(filter->get_macType());
        if (filter == nullptr || !filled(filter->get_description()) || !filled(filter->get_extension()) ||
            filled(filter->get_macType()) != withMacTypes)
            toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, kErrorFileFilterFormat);
    }
}

bool FileReferenceObject::browse(Nerith::ScriptInstance* typeFilter) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    CorePlayer* player = playerOf(toplevel);
    SecurityContext* caller = toplevel->getCurrentSecurityContext();
    // allowNetworking "none" bars dialogs for all but application code.
    if (player->getAllowNetworking() == 2 && !caller->isApplicationContext())
        throwUrlAccessError(toplevel, CorePlayer::kUrlCheckNoNetworking, "FileReference.browse",
                            caller->getUrl(), "");
    checkTransferAllowed(toplevel, TransferKind::kUpload);
    if (!player->isPrivilegedContext(caller))
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError, kErrorUserInteractionRequired);
    checkNoBrowse(toplevel);
    // The filters are looked at once the reference is known to be free, and
    // it is claimed only once they pass: a refusal leaves it idle.
    if (operation() != kIdle) {
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError,
                                          kErrorOneTransferAtATime);
    }
    if (typeFilter != nullptr)
        checkFileFilters(toplevel, typeFilter);
    claim(PlatformFileReference::kUpload);
    player->fileReferenceManager()->startBrowse(FileReferenceManager::kOpenFile, this);
    return true;
}

void FileReferenceObject::takeChosenFile(const std::string& path) {
    m_path.set(this, core()->newStringUTF8(path.c_str()));
    m_redline = 0;
    m_flags = kFilePermissionUpload | kFilePermissionLoad;
}

void FileReferenceObject::fileChosen(const std::string& path) {
    takeChosenFile(path);
    record().endOperation();
    dispatchSimpleEvent(this, static_cast<PlayerAvmCore*>(core())->playerString(kPlayerStringSelect), false,
                        false);
}

void FileReferenceObject::browseCancelled() {
    if (record().operation() == PlatformFileReference::kDownload)
        endDownload();
    // The worker passes the gate unconfirmed and ends without writing.
    if (record().operation() == PlatformFileReference::kSave)
        endSave();
    record().endOperation();
    dispatchSimpleEvent(this, static_cast<PlayerAvmCore*>(core())->playerString(kPlayerStringCancel), false,
                        false);
}

void FileReferenceObject::checkLoadAndSaveVersion() {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    SecurityContext* caller = toplevel->getCurrentSecurityContext();
    if (caller != nullptr && caller->swfVersion() < 10)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError,
                                          kErrorLoadAndSaveUnavailable);
}

void FileReferenceObject::_load(Nerith::ScriptInstance* data) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    checkLoadAndSaveVersion();
    checkTransferAllowed(toplevel, TransferKind::kLoad);
    claim(PlatformFileReference::kLoad);
    CorePlayer* player = playerOf(toplevel);
    if ((m_flags & kFilePermissionLoad) == 0 || m_path == nullptr ||
        !record().startLoad(Nerith::UTF8Text(m_path).c_str(), &player->threadList())) {
        record().endOperation();
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError,
                                          kErrorCalledInWrongSequence);
    }
    m_loadTarget.set(this, data);
    player->fileReferenceManager()->activate(this);
}

void FileReferenceObject::_save(Nerith::ScriptInstance* data, Nerith::String* defaultFileName) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    checkLoadAndSaveVersion();
    checkTransferAllowed(toplevel, TransferKind::kSave);
    CorePlayer* player = playerOf(toplevel);
    if (!player->isPrivilegedContext(toplevel->getCurrentSecurityContext()))
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError,
                                          kErrorUserInteractionRequired);
    // Refused before anything starts: no dialog could ever end a save
    // waiting behind another one.
    checkNoBrowse(toplevel);
    claim(PlatformFileReference::kSave);
    if (defaultFileName != nullptr && !isValidFileName(Nerith::UTF8Text(defaultFileName).c_str())) {
        record().endOperation();
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError,
                                          kErrorProhibitedFileName);
    }
    // The worker waits at the gate until the dialog has an outcome.
    m_saveData.set(this, data);
    m_saveOpened = false;
    const uint32_t total = data != nullptr ? static_cast<Nerith::ByteArrayObject*>(data)->store().length() : 0;
    record().startSave(total, &player->threadList());
    player->fileReferenceManager()->startBrowse(FileReferenceManager::kSaveFile, this);
}

void FileReferenceObject::saveTargetChosen(const std::string& path) {
    auto* playerCore = static_cast<PlayerAvmCore*>(core());
    record().confirmSave(path);
    playerCore->player()->fileReferenceManager()->activate(this);
    dispatchSimpleEvent(this, playerCore->playerString(kPlayerStringSelect), false, false);
}

void FileReferenceObject::endSave() {
    if (FileReferenceManager* files = static_cast<PlayerAvmCore*>(core())->player()->existingFileReferenceManager())
        files->deactivate(this);
    if (m_record != nullptr) {
        m_record->stopSave();
        m_record->endOperation();
    }
    m_saveData.set(this, nullptr);
}

void FileReferenceObject::pollSave() {
    PlayerAvmCore* playerCore = static_cast<PlayerAvmCore*>(core());
    const PlatformFileReference::SaveState state = record().saveState();
    if (state == PlatformFileReference::kSaved) {
        endSave();
        dispatchSimpleEvent(this, playerCore->playerString(kPlayerStringComplete), false, false);
        return;
    }
    if (state == PlatformFileReference::kSaveFailed) {
        endSave();
        dispatchIOErrorEvent(this, playerCore->playerString(kPlayerStringIoError), false, false, kFileErrorIO,
                             nullptr);
        return;
    }
    uint32_t capacity = 0;
    uint8_t* buffer = record().peekSaveBuffer(&capacity);
    if (buffer == nullptr || m_saveData == nullptr)
        return;
    Nerith::ByteArray& data = static_cast<Nerith::ByteArrayObject*>(m_saveData.value())->store();
    const uint32_t position = std::min(data.position(), data.length());
    const uint32_t count = std::min(data.length() - position, capacity);
    std::memcpy(buffer, data.bytes() + position, count);
    data.setPosition(position + count);
    const uint32_t handed = record().filledSaveBuffer(count);
    const uint32_t total = data.length();
    if (count != 0 && !m_saveOpened) {
        m_saveOpened = true;
        dispatchSimpleEvent(this, playerCore->playerString(kPlayerStringOpen), false, false);
    }
    // A listener may have cancelled the save.
    if (m_saveData != nullptr)
        dispatchProgressEvent(this, playerCore->playerString(kPlayerStringProgress), false, false, handed, total);
}

Nerith::ScriptInstance* FileReferenceObject::get_data() {
    checkLoadAndSaveVersion();
    if (m_record == nullptr || m_record->loadState() != PlatformFileReference::kLoaded)
        return nullptr;
    return m_loadTarget;
}

void FileReferenceObject::endLoad() {
    if (FileReferenceManager* files =
            static_cast<PlayerAvmCore*>(core())->player()->existingFileReferenceManager())
        files->deactivate(this);
    record().endOperation();
}

void FileReferenceObject::pollLoad() {
    PlayerAvmCore* playerCore = static_cast<PlayerAvmCore*>(core());
    const PlatformFileReference::LoadOffer offer = record().peekLoadOffer();
    if (offer.kind == PlatformFileReference::LoadOffer::kNothing)
        return;
    if (offer.kind == PlatformFileReference::LoadOffer::kFailed) {
        endLoad();
        dispatchIOErrorEvent(this, playerCore->playerString(kPlayerStringIoError), false, false, kFileErrorIO,
                             nullptr);
        return;
    }
    Nerith::ByteArray& store = static_cast<Nerith::ByteArrayObject*>(m_loadTarget.value())->store();
    bool copied = true;
    Nerith::tryCatch(
        playerCore, 0,
        [&] {
            // The whole file's room at once, before any byte arrives.
            if (offer.first)
                store.ensureCapacity(offer.fileSize);
            store.write(offer.bytes, offer.length);
        },
        [&](Nerith::Exception* exception) {
            copied = false;
            reportUncaughtException(playerCore, exception, nullptr, PlayerToplevel::of(this));
        });
    if (!copied) {
        // Reported as failed at the next pass.
        record().failLoad();
        return;
    }
    const uint32_t delivered = record().takenLoadOffer(offer.length);
    if (offer.first)
        dispatchSimpleEvent(this, playerCore->playerString(kPlayerStringOpen), false, false);
    if (offer.fileSize != 0 && record().loadState() == PlatformFileReference::kLoading) {
        dispatchProgressEvent(this, playerCore->playerString(kPlayerStringProgress), false, false, delivered,
                              offer.fileSize);
    }
    // A listener may have cancelled the load meanwhile.
    if (delivered != offer.fileSize || record().loadState() != PlatformFileReference::kLoading)
        return;
    store.setPosition(0);
    record().finishLoad();
    endLoad();
    dispatchSimpleEvent(this, playerCore->playerString(kPlayerStringComplete), false, false);
}

void FileReferenceObject::stopTransfer() {
    if (m_record != nullptr) {
        m_record->stopLoad();
        m_record->stopSave();
    }
    m_upload.drop();
    m_download.drop();
    m_active = false;
    m_nextActive.set(this, nullptr);
}

void FileReferenceObject::cancel() {
    cancelPendingWork();
    if (m_record == nullptr)
        return;
    if (m_record->operation() == PlatformFileReference::kUpload && m_upload.running()) {
        endUpload();
        return;
    }
    if (m_record->operation() == PlatformFileReference::kDownload) {
        endDownload();
        return;
    }
    if (m_record->operation() == PlatformFileReference::kSave) {
        endSave();
        return;
    }
    m_record->stopLoad();
    endLoad();
}

}  // namespace PlayerScript
