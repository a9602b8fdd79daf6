// FileReference's uploads: the request's URL, header lines, form fields and
// the file's name handed to the upload job once the URL check allows the
// caller to send there, and the job's progress and answer reported as
// events on the player's idle passes (the file reference manager's pump).
#include <string>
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
    m_upload = std::make_unique<FileUploadJob>(player);
    m_upload->hold(std::move(settings));
    m_uploadCheck = UploadCheck::kPending;
    player->fileReferenceManager()->activate(this);
    // Nothing is asked for a URL that does not resolve: the job fails.
    if (m_uploadUrl.empty() || caller == nullptr) {
        m_uploadCheck = UploadCheck::kNone;
        m_upload->startHeld();
        return;
    }
    // Decided now or when a policy file has answered, on the main thread.
    auto* check = new UrlAccessCheck(player, caller, m_uploadUrl.c_str(), onUploadVerdict, this);
    m_uploadCheckRecord = check;
    check->setHolder(&m_uploadCheckRecord);
    player->checkUrlStreamSecurity(check);
}

void FileReferenceObject::onUploadVerdict(UrlAccessCheck& check, int32_t verdict) {
    auto* self = static_cast<FileReferenceObject*>(check.owner());
    if (self == nullptr || self->m_upload == nullptr || self->m_uploadCheck != UploadCheck::kPending)
        return;
    self->m_uploadCheckRecord = nullptr;
    if (verdict == 1) {
        self->m_uploadCheck = UploadCheck::kNone;
        self->m_upload->startHeld();
    } else {
        self->m_uploadCheck = UploadCheck::kRefused;
    }
}

void FileReferenceObject::pollTransfer() {
    if (m_upload != nullptr && operation() == PlatformFileReference::kUpload)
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
    dropUpload();
    if (m_record != nullptr)
        m_record->endOperation();
}

void FileReferenceObject::dropUpload() {
    m_upload.reset();
    m_uploadCheck = UploadCheck::kNone;
    // A check still waiting finds no owner when it completes.
    if (m_uploadCheckRecord != nullptr)
        m_uploadCheckRecord->forgetOwner();
    m_uploadCheckRecord = nullptr;
}

void FileReferenceObject::pollUpload() {
    auto* playerCore = static_cast<PlayerAvmCore*>(core());
    // The policy files the check waits for answer on later passes.
    if (m_uploadCheck == UploadCheck::kPending)
        return;
    Nerith::AvmCore* avm = core();
    Nerith::String* url = avm->newStringUTF8(m_uploadUrl.c_str());
    if (m_uploadCheck == UploadCheck::kRefused) {
        const std::string caller = m_uploadCaller;
        endUpload();
        dispatchSecurityErrorEvent(this, kErrorUploadRefused, avm->newStringUTF8(caller.c_str()), url);
        return;
    }
    const FileUploadJob::Report report = m_upload->poll();
    const int64_t sent = m_upload->sent();
    const int64_t total = m_upload->total();
    if (report.opened)
        dispatchSimpleEvent(this, playerCore->playerString(kPlayerStringOpen), false, false);
    // A listener may have cancelled the upload or started another.
    if (report.progressed && m_upload != nullptr)
        dispatchProgressEvent(this, playerCore->playerString(kPlayerStringProgress), false, false, uint64_t(sent),
                              uint64_t(total));
    if (!report.done || m_upload == nullptr)
        return;
    Nerith::String* data = avm->newStringUTF8(m_upload->responseData().c_str());
    Nerith::String* headers = avm->newStringUTF8(m_upload->responseHeaders().c_str());
    const bool answered = !m_upload->responseData().empty();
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
