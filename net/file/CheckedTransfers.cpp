#include "net/file/CheckedTransfers.h"

#include <utility>

#include "net/SecurityContext.h"
#include "net/file/FileDownloadLoader.h"
#include "net/url/UrlResolution.h"
#include "net/url/UrlStreamSecurity.h"
#include "player/CorePlayer.h"

// ---- TransferCheck ----

void TransferCheck::ask(CorePlayer* player, SecurityContext* caller, const char* url,
                        UrlAccessCheck::Completion completion, void* owner) {
    // Decided now or when a policy file has answered, on the main thread.
    m_state = State::kPending;
    auto* check = new UrlAccessCheck(player, caller, url, completion, owner);
    m_record = check;
    check->setHolder(&m_record);
    player->checkUrlStreamSecurity(check);
}

bool TransferCheck::decide(int32_t verdict) {
    m_record = nullptr;
    m_state = verdict == 1 ? State::kNone : State::kRefused;
    return verdict == 1;
}

void TransferCheck::forget() {
    m_state = State::kNone;
    if (m_record != nullptr)
        m_record->forgetOwner();
    m_record = nullptr;
}

// ---- CheckedUpload ----

void CheckedUpload::start(CorePlayer* player, SecurityContext* caller, FileUploadJob::Settings settings,
                          UrlAccessCheck::Completion completion, void* owner) {
    drop();
    m_job = std::make_unique<FileUploadJob>(player);
    const std::string url = settings.url;
    m_job->hold(std::move(settings));
    if (caller == nullptr) {
        m_job->startHeld();
        return;
    }
    m_check.ask(player, caller, url.c_str(), completion, owner);
}

void CheckedUpload::decide(int32_t verdict) {
    if (m_job == nullptr || !m_check.pending())
        return;
    if (m_check.decide(verdict))
        m_job->startHeld();
}

std::unique_ptr<FileUploadJob> CheckedUpload::finish() {
    m_check.forget();
    return std::move(m_job);
}

void CheckedUpload::drop() {
    m_job.reset();
    m_check.forget();
}

// ---- CheckedDownload ----

void CheckedDownload::prepare(CorePlayer* player, SecurityContext* caller, const UrlResolution& url,
                              std::vector<uint8_t> body, bool binaryBody, UrlAccessCheck::Completion completion,
                              void* owner) {
    drop();
    m_targetChosen = false;
    m_report = std::make_shared<FileDownloadReport>();
    m_loader = new FileDownloadLoader(player, m_report);
    URLStreamProvider::Request load;
    load.url = url;
    load.body = std::move(body);
    load.binaryBody = binaryBody;
    load.method = load.body.empty() ? "GET" : "POST";
    load.userAgent = URLStreamProvider::kDefaultUserAgent;
    load.requesterVersion = caller != nullptr ? caller->swfVersion() : player->getContentVersion();
    std::unique_ptr<UrlStreamSecurity> requester;
    if (caller != nullptr)
        requester = std::make_unique<UrlStreamSecurity>(player->gc(), caller, UrlStreamSecurity::kCheckedLoad);
    m_loader->setRequest(load, std::move(requester));
    if (caller != nullptr)
        m_check.ask(player, caller, url.url.c_str(), completion, owner);
}

void CheckedDownload::decide(int32_t verdict) {
    if (m_loader == nullptr || !m_check.pending())
        return;
    if (m_check.decide(verdict))
        startWhenReady();
}

bool CheckedDownload::chooseTarget(const std::string& path) {
    if (m_loader == nullptr)
        return false;
    m_loader->setTargetPath(path);
    m_targetChosen = true;
    return true;
}

void CheckedDownload::startWhenReady() {
    if (!m_targetChosen || m_check.pending() || m_check.refused() || m_loader == nullptr)
        return;
    // A provider that did not start has told its failure already.
    if (!m_loader->start() && !m_report->failed)
        m_report->failed = true;
}

bool CheckedDownload::refused() const {
    return m_check.refused() || (m_report != nullptr && m_report->refused);
}

void CheckedDownload::drop() {
    // A loader whose report is final has closed its endpoint and may be
    // gone; one still running is closed here.
    if (m_loader != nullptr && m_report != nullptr && !m_report->completed && !m_report->failed &&
        !m_report->refused)
        m_loader->closeEndpoint();
    m_loader = nullptr;
    m_report.reset();
    m_check.forget();
}
