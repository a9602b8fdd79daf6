// FileReference's downloads: the save dialog asked of the player's file
// reference manager, the URL check of the caller, then the download loader
// writing into the chosen file, its report told as events on the player's
// idle passes (the file reference manager's pump).
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "net/FileReferenceManager.h"
#include "net/SecurityContext.h"
#include "net/file/FileDownloadLoader.h"
#include "net/script/URLRequestObject.h"
#include "net/url/UrlResolution.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerStrings.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/EngineEventDispatch.h"
#include "player/util/FileNames.h"
#include "storage/files/FileReferenceObject.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

constexpr int32_t kDownloadErrorFailed = 2038;
constexpr int32_t kDownloadErrorInvalidUrl = 2039;
constexpr int32_t kDownloadErrorBrowseOpen = 2041;
constexpr int32_t kDownloadErrorRefused = 2048;
constexpr int32_t kDownloadErrorProhibitedName = 2087;

}  // namespace

void FileReferenceObject::download(Nerith::ScriptInstance* requestObject, Nerith::String* defaultFileName) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    checkTransferAllowed(toplevel, TransferKind::kDownload);
    if (requestObject == nullptr)
        toplevel->throwNullParameterError("request");
    CorePlayer* player = static_cast<PlayerAvmCore*>(core())->player();
    SecurityContext* caller = toplevel->getCurrentSecurityContext();
    if (!player->isPrivilegedContext(caller))
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError, kErrorUserInteractionRequired);
    checkRequest(requestObject);
    checkNoBrowse(toplevel);
    claim(PlatformFileReference::kDownload);
    const std::string name = defaultFileName != nullptr ? Nerith::UTF8Text(defaultFileName).c_str() : "";
    if (!isValidFileName(name)) {
        record().endOperation();
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError, kDownloadErrorProhibitedName);
    }
    auto* request = static_cast<URLRequestObject*>(requestObject);
    UrlResolution url;
    const bool resolved = request->resolveUrl(url) && url.url.c_str() != nullptr;
    const int32_t answer = player->fileReferenceManager()->download(this, url, resolved, name);
    if (answer != 1) {
        record().endOperation();
        if (answer == -1)
            toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError, kDownloadErrorBrowseOpen);
        if (answer == -2 || answer == -3)
            toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError, kDownloadErrorInvalidUrl);
        if (answer == -4)
            toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError, kDownloadErrorProhibitedName);
        return;
    }
    // The loader is made now, with the caller as its requester; it starts
    // once the dialog chose a file and the caller may read the URL.
    m_downloadUrl = url.url.c_str();
    m_downloadCaller = caller != nullptr ? caller->getUrl() : "";
    std::vector<uint8_t> body;
    bool binaryBody = false;
    request->getBody(body, &binaryBody);
    m_download.prepare(player, caller, url, std::move(body), binaryBody, onDownloadVerdict, this);
}

void FileReferenceObject::onDownloadVerdict(UrlAccessCheck& check, int32_t verdict) {
    if (auto* self = static_cast<FileReferenceObject*>(check.owner()))
        self->m_download.decide(verdict);
}

void FileReferenceObject::downloadTargetChosen(const std::string& path) {
    auto* playerCore = static_cast<PlayerAvmCore*>(core());
    if (!m_download.chooseTarget(path))
        return;
    playerCore->player()->fileReferenceManager()->activate(this);
    dispatchSimpleEvent(this, playerCore->playerString(kPlayerStringSelect), false, false);
    // A listener may have cancelled.
    m_download.startWhenReady();
}

void FileReferenceObject::endDownload() {
    if (FileReferenceManager* files = static_cast<PlayerAvmCore*>(core())->player()->existingFileReferenceManager())
        files->deactivate(this);
    m_download.drop();
    if (m_record != nullptr)
        m_record->endOperation();
}

void FileReferenceObject::pollDownload() {
    auto* playerCore = static_cast<PlayerAvmCore*>(core());
    Nerith::AvmCore* avm = core();
    if (m_download.checkPending() || !m_download.running())
        return;
    const std::shared_ptr<FileDownloadReport> report = m_download.report();
    if (m_download.refused()) {
        const std::string caller = m_downloadCaller;
        Nerith::String* url = avm->newStringUTF8(m_downloadUrl.c_str());
        endDownload();
        dispatchSecurityErrorEvent(this, kDownloadErrorRefused, avm->newStringUTF8(caller.c_str()), url);
        return;
    }
    if (report->opened) {
        report->opened = false;
        dispatchSimpleEvent(this, playerCore->playerString(kPlayerStringOpen), false, false);
    }
    // Listeners may cancel at any event.
    if (m_download.report() != report)
        return;
    if (report->progressPending) {
        report->progressPending = false;
        dispatchProgressEvent(this, playerCore->playerString(kPlayerStringProgress), false, false,
                              report->bytesWritten, uint64_t(std::max(report->expectedLength, 0)));
        if (m_download.report() != report)
            return;
    }
    if (report->completed && !report->failed) {
        endDownload();
        dispatchSimpleEvent(this, playerCore->playerString(kPlayerStringComplete), false, false);
    } else if (report->failed) {
        Nerith::String* url = avm->newStringUTF8(m_downloadUrl.c_str());
        endDownload();
        dispatchIOErrorEvent(this, playerCore->playerString(kPlayerStringIoError), false, false,
                             kDownloadErrorFailed, url);
    }
}

}  // namespace PlayerScript
