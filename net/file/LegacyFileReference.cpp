#include "net/file/LegacyFileReference.h"

#include <algorithm>
#include <utility>

#include "legacy/CurrentSecurityContextScope.h"
#include "legacy/ScriptObject.h"
#include "legacy/ScriptObjectHandle.h"
#include "legacy/natives/NativeConventions.h"
#include "net/SecurityContext.h"
#include "net/UrlAccessCheck.h"
#include "net/file/FileDownloadLoader.h"
#include "net/file/FileUploadJob.h"
#include "net/url/UrlResolution.h"
#include "net/url/UrlStreamSecurity.h"
#include "player/CorePlayer.h"
#include "player/util/FileNames.h"
#include "storage/files/ios/PosixFileManager.h"

LegacyFileReference::LegacyFileReference(CorePlayer* player, ScriptObject* object)
    : TXgc::GCRoot(player->gc()), m_player(player), m_handle(object->getScriptObjectHandle()) {}

LegacyFileReference::~LegacyFileReference() {
    cancel();
}

ScriptObject* LegacyFileReference::object() const {
    return m_handle != nullptr ? m_handle->object() : nullptr;
}

void LegacyFileReference::clearFileInfo() {
    m_path.clear();
    m_name.clear();
    m_fileFlags = 0;
    m_cancelled = false;
}

void LegacyFileReference::setChosenFile(const std::string& path, uint8_t flags) {
    m_path = path;
    m_name = fileNameOfPath(path);
    m_fileFlags = flags;
}

std::optional<std::string> LegacyFileReference::type() const {
    const size_t dot = m_name.rfind('.');
    if (dot == std::string::npos)
        return std::nullopt;
    return m_name.substr(dot);
}

bool LegacyFileReference::fileSize(uint32_t* out) const {
    *out = 0;
    PosixFileManager files("");
    uint64_t size = 0;
    const ZarvoFileString path(m_path.c_str());
    if (files.exists(path) != 1 || files.getPathSize(path, &size) != 1 || size > UINT32_MAX)
        return false;
    *out = uint32_t(size);
    return true;
}

bool LegacyFileReference::dates(double* created, double* modified) const {
    PosixFileManager files("");
    return files.getFileDates(ZarvoFileString(m_path.c_str()), created, modified) == 1;
}

void LegacyFileReference::setPostData(std::string text) {
    m_postData = std::move(text);
    m_hasPostData = true;
}

void LegacyFileReference::captureCaller() {
    if (ScriptObject* object = this->object())
        m_context = object->securityContext();
}

void LegacyFileReference::pin() {
    m_held = object();
}

void LegacyFileReference::unpin() {
    m_held = nullptr;
}

void LegacyFileReference::notify(Notice notice, int32_t code) {
    ScriptObject* object = this->object();
    if (object == nullptr)
        return;
    const char* listener = nullptr;
    switch (notice) {
        case kChosen:
        case kTargetChosen:
            listener = "onSelect";
            break;
        case kCancelled:
            listener = "onCancel";
            break;
        case kOpened:
        case kUploadOpened:
            listener = "onOpen";
            break;
        case kCompleted:
            listener = "onComplete";
            break;
        case kFailed:
        case kUploadFailed:
            listener = code == kIOFailure ? "onIOError" : code == kSecurityFailure ? "onSecurityError" : nullptr;
            break;
    }
    if (listener == nullptr)
        return;
    CurrentSecurityContextScope scope(m_player, m_context);
    const int version = m_player->getContentVersion();
    ScriptAtom arguments[2] = {ScriptAtom::ofObject(object), ScriptAtom::undefined()};
    int32_t count = 1;
    if (code == kSecurityFailure && (notice == kFailed || notice == kUploadFailed)) {
        arguments[1].setCString(m_player, "securitySandboxError", version);
        count = 2;
    }
    callScript(m_player, object, nullptr, m_player->cStringToStringAtom(listener, version), arguments, count);
}

void LegacyFileReference::reportProgress(double done, double total) {
    ScriptObject* object = this->object();
    if (object == nullptr)
        return;
    CurrentSecurityContextScope scope(m_player, m_context);
    ScriptAtom arguments[3] = {ScriptAtom::ofObject(object), ScriptAtom::undefined(), ScriptAtom::undefined()};
    arguments[1].setDouble(m_player, done);
    arguments[2].setDouble(m_player, total);
    callScript(m_player, object, nullptr, m_player->cStringToStringAtom("onProgress", m_player->getContentVersion()),
               arguments, 3);
}

void LegacyFileReference::startUpload(const std::string& url, const std::string& fieldName) {
    cancel();
    m_cancelled = false;
    FileUploadJob::Settings settings;
    settings.url = url;
    settings.path = m_path;
    settings.fileName = m_name;
    settings.postData = m_postData;
    settings.fieldName = fieldName;
    settings.swfVersion = m_context != nullptr ? m_context->swfVersion() : m_player->getContentVersion();
    settings.useCodepage = m_player->useCodePage();
    m_upload = std::make_unique<FileUploadJob>(m_player);
    m_upload->hold(std::move(settings));
    pin();
    if (m_context == nullptr) {
        m_upload->startHeld();
        return;
    }
    // Decided now or when a policy file has answered, on the main thread.
    m_uploadCheck = UploadCheck::kPending;
    auto* check = new UrlAccessCheck(m_player, m_context, url.c_str(), onUploadVerdict, this);
    m_uploadCheckRecord = check;
    check->setHolder(&m_uploadCheckRecord);
    m_player->checkUrlStreamSecurity(check);
}

void LegacyFileReference::onUploadVerdict(UrlAccessCheck& check, int32_t verdict) {
    auto* self = static_cast<LegacyFileReference*>(check.owner());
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

bool LegacyFileReference::pollUpload() {
    if (m_upload == nullptr)
        return false;
    if (m_uploadCheck == UploadCheck::kPending)
        return true;
    if (m_uploadCheck == UploadCheck::kRefused) {
        const std::unique_ptr<FileUploadJob> refused = std::move(m_upload);
        m_uploadCheck = UploadCheck::kNone;
        notify(kUploadFailed, kSecurityFailure);
        releaseIfIdle();
        return m_upload != nullptr;
    }
    const FileUploadJob::Report report = m_upload->poll();
    const double sent = double(m_upload->sent());
    const double total = double(m_upload->total());
    if (report.opened)
        notify(kUploadOpened, 0);
    // A listener may have cancelled the upload.
    if (report.progressed && m_upload != nullptr)
        reportProgress(sent, total);
    if (!report.done || m_upload == nullptr)
        return m_upload != nullptr;
    // The job ends before the listeners run (one of them may start the
    // next upload); the object stays held until they have heard the end.
    const std::unique_ptr<FileUploadJob> finished = std::move(m_upload);
    const std::string& answer = finished->responseData();
    const bool cancelled = m_cancelled;
    const int version = m_player->getContentVersion();
    if (!report.failed) {
        notify(kCompleted, 0);
        if (ScriptObject* object = this->object(); !answer.empty() && object != nullptr) {
            CurrentSecurityContextScope scope(m_player, m_context);
            ScriptAtom arguments[2] = {ScriptAtom::ofObject(object), ScriptAtom::undefined()};
            arguments[1].setCString(m_player, answer.c_str(), version);
            callScript(m_player, object, nullptr, m_player->cStringToStringAtom("onUploadCompleteData", version),
                       arguments, 2);
        }
    } else if (!cancelled && report.status <= 0) {
        notify(kFailed, kIOFailure);
    } else if (ScriptObject* object = this->object(); !cancelled && object != nullptr) {
        CurrentSecurityContextScope scope(m_player, m_context);
        ScriptAtom arguments[2] = {ScriptAtom::ofObject(object), ScriptAtom::undefined()};
        arguments[1].setDouble(m_player, double(report.status));
        callScript(m_player, object, nullptr, m_player->cStringToStringAtom("onHTTPError", version), arguments,
                   2);
    }
    releaseIfIdle();
    return m_upload != nullptr;
}

void LegacyFileReference::releaseIfIdle() {
    if (m_upload == nullptr && m_downloadReport == nullptr)
        unpin();
}

void LegacyFileReference::endUpload() {
    m_upload.reset();
    m_uploadCheck = UploadCheck::kNone;
    // A check still waiting finds no owner when it completes.
    if (m_uploadCheckRecord != nullptr)
        m_uploadCheckRecord->forgetOwner();
    m_uploadCheckRecord = nullptr;
    unpin();
}

void LegacyFileReference::cancel() {
    m_cancelled = true;
    if (m_upload != nullptr)
        endUpload();
    if (m_downloadReport != nullptr) {
        dropDownload();
        unpin();
    }
}

bool LegacyFileReference::poll() {
    const bool uploading = pollUpload();
    const bool downloading = pollDownload();
    return uploading || downloading;
}

void LegacyFileReference::prepareDownload(const UrlResolution& url) {
    cancel();
    m_cancelled = false;
    clearFileInfo();
    m_downloadTargetChosen = false;
    m_downloadReport = std::make_shared<FileDownloadReport>();
    m_downloader = new FileDownloadLoader(m_player, m_downloadReport);
    URLStreamProvider::Request load;
    load.url = url;
    if (m_hasPostData)
        load.body.assign(m_postData.begin(), m_postData.end());
    load.method = load.body.empty() ? "GET" : "POST";
    load.userAgent = URLStreamProvider::kDefaultUserAgent;
    load.requesterVersion = m_context != nullptr ? m_context->swfVersion() : m_player->getContentVersion();
    std::unique_ptr<UrlStreamSecurity> requester;
    if (m_context != nullptr)
        requester = std::make_unique<UrlStreamSecurity>(m_player->gc(), m_context, UrlStreamSecurity::kCheckedLoad);
    m_downloader->setRequest(load, std::move(requester));
    pin();
    if (m_context == nullptr)
        return;
    m_downloadCheck = UploadCheck::kPending;
    auto* check = new UrlAccessCheck(m_player, m_context, url.url.c_str(), onDownloadVerdict, this);
    m_downloadCheckRecord = check;
    check->setHolder(&m_downloadCheckRecord);
    m_player->checkUrlStreamSecurity(check);
}

void LegacyFileReference::onDownloadVerdict(UrlAccessCheck& check, int32_t verdict) {
    auto* self = static_cast<LegacyFileReference*>(check.owner());
    if (self == nullptr || self->m_downloader == nullptr || self->m_downloadCheck != UploadCheck::kPending)
        return;
    self->m_downloadCheckRecord = nullptr;
    self->m_downloadCheck = verdict == 1 ? UploadCheck::kNone : UploadCheck::kRefused;
    if (verdict == 1)
        self->startDownloadWhenReady();
}

void LegacyFileReference::downloadTargetChosen(const std::string& path) {
    if (m_downloader == nullptr)
        return;
    setChosenFile(path, kChosenForSave);
    m_downloader->setTargetPath(path);
    m_downloadTargetChosen = true;
    notify(kTargetChosen, 0);
    // A listener may have cancelled.
    if (m_downloader != nullptr)
        startDownloadWhenReady();
}

void LegacyFileReference::downloadRefused() {
    if (m_downloadReport != nullptr)
        dropDownload();
    notify(kCancelled, 0);
    releaseIfIdle();
}

void LegacyFileReference::startDownloadWhenReady() {
    if (!m_downloadTargetChosen || m_downloadCheck != UploadCheck::kNone || m_downloader == nullptr)
        return;
    // A provider that did not start has told its failure already.
    if (!m_downloader->start() && !m_downloadReport->failed)
        m_downloadReport->failed = true;
}

void LegacyFileReference::dropDownload() {
    const std::shared_ptr<FileDownloadReport> report = m_downloadReport;
    // A loader whose report is final has closed its endpoint and may be
    // gone; one still running is closed here.
    if (m_downloader != nullptr && report != nullptr && !report->completed && !report->failed && !report->refused)
        m_downloader->closeEndpoint();
    m_downloader = nullptr;
    m_downloadReport.reset();
    m_downloadCheck = UploadCheck::kNone;
    if (m_downloadCheckRecord != nullptr)
        m_downloadCheckRecord->forgetOwner();
    m_downloadCheckRecord = nullptr;
}

bool LegacyFileReference::pollDownload() {
    const std::shared_ptr<FileDownloadReport> report = m_downloadReport;
    if (report == nullptr)
        return false;
    // The dialog and the check answer on later passes.
    if (!m_downloadTargetChosen || m_downloadCheck == UploadCheck::kPending)
        return true;
    if (m_downloadCheck == UploadCheck::kRefused || report->refused) {
        dropDownload();
        notify(kFailed, kSecurityFailure);
        releaseIfIdle();
        return false;
    }
    if (report->opened) {
        report->opened = false;
        notify(kOpened, 0);
    }
    // Listeners may cancel at any callback.
    if (m_downloadReport != report)
        return m_downloadReport != nullptr;
    if (report->progressPending) {
        report->progressPending = false;
        reportProgress(double(report->bytesWritten), double(std::max(report->expectedLength, 0)));
        if (m_downloadReport != report)
            return m_downloadReport != nullptr;
    }
    if (!report->completed && !report->failed)
        return true;
    dropDownload();
    notify(report->failed ? kFailed : kCompleted, report->failed ? kIOFailure : 0);
    releaseIfIdle();
    return m_downloadReport != nullptr || m_upload != nullptr;
}
