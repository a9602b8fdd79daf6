#include "net/file/LegacyFileReference.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "legacy/CurrentSecurityContextScope.h"
#include "legacy/ScriptObject.h"
#include "legacy/ScriptObjectHandle.h"
#include "legacy/natives/NativeConventions.h"
#include "net/SecurityContext.h"
#include "net/file/FileDownloadLoader.h"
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
    pin();
    m_upload.start(m_player, m_context, std::move(settings), onUploadVerdict, this);
}

void LegacyFileReference::onUploadVerdict(UrlAccessCheck& check, int32_t verdict) {
    if (auto* self = static_cast<LegacyFileReference*>(check.owner()))
        self->m_upload.decide(verdict);
}

bool LegacyFileReference::pollUpload() {
    if (!m_upload.running())
        return false;
    if (m_upload.checkPending())
        return true;
    if (m_upload.refused()) {
        const std::unique_ptr<FileUploadJob> refused = m_upload.finish();
        notify(kUploadFailed, kSecurityFailure);
        releaseIfIdle();
        return m_upload.running();
    }
    FileUploadJob& job = m_upload.job();
    const FileUploadJob::Report report = job.poll();
    const double sent = double(job.sent());
    const double total = double(job.total());
    if (report.opened)
        notify(kUploadOpened, 0);
    // A listener may have cancelled the upload.
    if (report.progressed && m_upload.running())
        reportProgress(sent, total);
    if (!report.done || !m_upload.running())
        return m_upload.running();
    // The job ends before the listeners run (one of them may start the
    // next upload); the object stays held until they have heard the end.
    const std::unique_ptr<FileUploadJob> finished = m_upload.finish();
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
    return m_upload.running();
}

void LegacyFileReference::releaseIfIdle() {
    if (!m_upload.running() && !m_download.running())
        unpin();
}

void LegacyFileReference::cancel() {
    m_cancelled = true;
    if (m_upload.running()) {
        m_upload.drop();
        unpin();
    }
    if (m_download.running()) {
        m_download.drop();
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
    std::vector<uint8_t> body;
    if (m_hasPostData)
        body.assign(m_postData.begin(), m_postData.end());
    pin();
    m_download.prepare(m_player, m_context, url, std::move(body), false, onDownloadVerdict, this);
}

void LegacyFileReference::onDownloadVerdict(UrlAccessCheck& check, int32_t verdict) {
    if (auto* self = static_cast<LegacyFileReference*>(check.owner()))
        self->m_download.decide(verdict);
}

void LegacyFileReference::downloadTargetChosen(const std::string& path) {
    if (!m_download.chooseTarget(path))
        return;
    setChosenFile(path, kChosenForSave);
    notify(kTargetChosen, 0);
    // A listener may have cancelled.
    m_download.startWhenReady();
}

void LegacyFileReference::downloadRefused() {
    m_download.drop();
    notify(kCancelled, 0);
    releaseIfIdle();
}

bool LegacyFileReference::pollDownload() {
    const std::shared_ptr<FileDownloadReport> report = m_download.report();
    if (report == nullptr)
        return false;
    // The dialog and the check answer on later passes.
    if (!m_download.targetChosen() || m_download.checkPending())
        return true;
    if (m_download.refused()) {
        m_download.drop();
        notify(kFailed, kSecurityFailure);
        releaseIfIdle();
        return false;
    }
    if (report->opened) {
        report->opened = false;
        notify(kOpened, 0);
    }
    // Listeners may cancel at any callback.
    if (m_download.report() != report)
        return m_download.running();
    if (report->progressPending) {
        report->progressPending = false;
        reportProgress(double(report->bytesWritten), double(std::max(report->expectedLength, 0)));
        if (m_download.report() != report)
            return m_download.running();
    }
    if (!report->completed && !report->failed)
        return true;
    m_download.drop();
    notify(report->failed ? kFailed : kCompleted, report->failed ? kIOFailure : 0);
    releaseIfIdle();
    return m_download.running() || m_upload.running();
}
