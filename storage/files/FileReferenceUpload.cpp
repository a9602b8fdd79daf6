// FileReference's uploads: the request's URL, header lines, form fields and
// the file's name handed to the upload job once the URL check allows the
// caller to send there, and the job's progress and answer reported as
// events on the player's idle passes (the file reference manager's pump).
#include <string>
#include <utility>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "net/FileReferenceManager.h"
#include "net/SecurityContext.h"
#include "net/UrlAccessCheck.h"
#include "net/file/FileUploadJob.h"
#include "net/script/URLRequestObject.h"
#include "net/url/UrlResolution.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerStrings.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/EngineEventDispatch.h"
#include "storage/files/FileReferenceObject.h"
#include "vm/errors/ErrorIds.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

constexpr int32_t kErrorUploadFailed = 2038;
constexpr int32_t kErrorUploadRefused = 2049;

}  // namespace

void FileReferenceObject::startUpload(Nerith::ScriptInstance* requestObject, Nerith::String* fieldName,
                                      bool unencoded) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    auto* request = static_cast<URLRequestObject*>(requestObject);
    // Header lines are checked (and refused) before the reference is
    // claimed: a refusal leaves it free.
    std::string headerText;
    request->buildHeaderText(headerText);
    claim(PlatformFileReference::kUpload);
    // Only a file the user chose (or code named) may be sent.
    if ((m_flags & kFilePermissionUpload) == 0 || m_path == nullptr) {
        record().endOperation();
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError, kErrorCalledInWrongSequence);
    }
    CorePlayer* player = static_cast<PlayerAvmCore*>(core())->player();
    SecurityContext* caller = toplevel->getCurrentSecurityContext();
    FileUploadJob::Settings settings;
    UrlResolution url;
    if (request->resolveUrl(url) && url.url.c_str() != nullptr)
        settings.url = url.url.c_str();
    settings.method = request->methodText();
    settings.userAgent = request->userAgentText();
    settings.manageCookies = request->manageCookies();
    settings.unencoded = unencoded;
    settings.path = Nerith::UTF8Text(m_path).c_str();
    settings.fileName = Nerith::UTF8Text(get_name()).c_str();
    if (unencoded) {
        settings.headerText = headerText;
    } else {
        // The form's own content type replaces the request's first line;
        // the header lines follow it, each after its CR LF.
        const size_t firstEnd = headerText.find_first_of("\r\n");
        settings.headerText = firstEnd == std::string::npos ? "" : headerText.substr(firstEnd);
        std::vector<uint8_t> body;
        bool binary = false;
        if (request->getBody(body, &binary) && !binary)
            settings.postData.assign(body.begin(), body.end());
        settings.fieldName = Nerith::UTF8Text(fieldName).c_str();
    }
    settings.swfVersion = caller != nullptr ? caller->swfVersion() : player->getContentVersion();
    settings.useCodepage = player->useCodePage();
    m_uploadUrl = settings.url;
    m_uploadCaller = caller != nullptr ? caller->getUrl() : "";
    player->fileReferenceManager()->activate(this);
    // Nothing is asked for a URL that does not resolve: the job fails.
    m_upload.start(player, m_uploadUrl.empty() ? nullptr : caller, std::move(settings), onUploadVerdict, this);
}

void FileReferenceObject::onUploadVerdict(UrlAccessCheck& check, int32_t verdict) {
    if (auto* self = static_cast<FileReferenceObject*>(check.owner()))
        self->m_upload.decide(verdict);
}

void FileReferenceObject::pollTransfer() {
    if (m_upload.running() && operation() == PlatformFileReference::kUpload)
        pollUpload();
    else if (operation() == PlatformFileReference::kDownload)
        pollDownload();
    else if (operation() == PlatformFileReference::kSave)
        pollSave();
    else
        pollLoad();
}

void FileReferenceObject::endUpload() {
    if (FileReferenceManager* files = static_cast<PlayerAvmCore*>(core())->player()->existingFileReferenceManager())
        files->deactivate(this);
    m_upload.drop();
    if (m_record != nullptr)
        m_record->endOperation();
}

void FileReferenceObject::pollUpload() {
    auto* playerCore = static_cast<PlayerAvmCore*>(core());
    // The policy files the check waits for answer on later passes.
    if (m_upload.checkPending())
        return;
    Nerith::AvmCore* avm = core();
    Nerith::String* url = avm->newStringUTF8(m_uploadUrl.c_str());
    if (m_upload.refused()) {
        const std::string caller = m_uploadCaller;
        endUpload();
        dispatchSecurityErrorEvent(this, kErrorUploadRefused, avm->newStringUTF8(caller.c_str()), url);
        return;
    }
    FileUploadJob& job = m_upload.job();
    const FileUploadJob::Report report = job.poll();
    const int64_t sent = job.sent();
    const int64_t total = job.total();
    if (report.opened)
        dispatchSimpleEvent(this, playerCore->playerString(kPlayerStringOpen), false, false);
    // A listener may have cancelled the upload or started another.
    if (report.progressed && m_upload.running())
        dispatchProgressEvent(this, playerCore->playerString(kPlayerStringProgress), false, false, uint64_t(sent),
                              uint64_t(total));
    if (!report.done || !m_upload.running())
        return;
    FileUploadJob& done = m_upload.job();
    Nerith::String* data = avm->newStringUTF8(done.responseData().c_str());
    Nerith::String* headers = avm->newStringUTF8(done.responseHeaders().c_str());
    const bool answered = !done.responseData().empty();
    Nerith::String* responseStatus = playerCore->playerString(kPlayerStringHttpResponseStatus);
    Nerith::String* uploadCompleteData = playerCore->playerString(kPlayerStringUploadCompleteData);
    if (!report.failed) {
        dispatchHttpResponseStatus(this, uint32_t(report.status), false, url, headers);
        endUpload();
        dispatchSimpleEvent(this, playerCore->playerString(kPlayerStringComplete), false, false);
        if (answered)
            dispatchEventOfClass(this, PlayerLibraryAbc::DataEvent::kClassId, uploadCompleteData, false, false,
                                 {Nerith::stringValue(data)});
        return;
    }
    if (report.status > 0) {
        dispatchHttpResponseStatus(this, uint32_t(report.status), false, url, headers);
        dispatchEventOfClass(this, PlayerLibraryAbc::HTTPStatusEvent::kClassId,
                             playerCore->playerString(kPlayerStringHttpStatus), false, false,
                             {avm->intToValue(report.status), Nerith::booleanValue(false)});
        if (willTrigger(responseStatus))
            dispatchEventOfClass(this, PlayerLibraryAbc::DataEvent::kClassId, uploadCompleteData, false, false,
                                 {Nerith::stringValue(data)});
    }
    endUpload();
    dispatchIOErrorEvent(this, playerCore->playerString(kPlayerStringIoError), false, false, kErrorUploadFailed,
                         url);
}

}  // namespace PlayerScript
