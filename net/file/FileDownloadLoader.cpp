#include "net/file/FileDownloadLoader.h"

#include <algorithm>
#include <climits>

#include "net/url/UrlStreamSecurity.h"
#include "net/url/provider/CocoaURLStreamProvider.h"
#include "player/CorePlayer.h"
#include "player/util/CTFileManager.h"
#include "diagnostics/Telemetry.h"
#include "player/util/ZarvoFileString.h"
#include "storage/PlatformFile.h"

namespace {

// Progress is told only past the smallest answers.
constexpr uint32_t kProgressAfterBytes = 12;

}  // namespace

FileDownloadLoader::FileDownloadLoader(CorePlayer* player, std::shared_ptr<Report> report)
    : URLStreamLoader(player), m_report(std::move(report)) {}

FileDownloadLoader::~FileDownloadLoader() { closeWriter(); }

void FileDownloadLoader::closeWriter() {
    if (m_writer != nullptr)
        m_writer->close();
    m_writer = nullptr;
}

bool FileDownloadLoader::mayStart() {
    if (isEndpointClosed())
        return false;
    m_report->opened = true;
    return true;
}

void FileDownloadLoader::onOpen(int64_t expectedLength) {
    if (m_report->expectedLength < 0 && expectedLength >= 0)
        m_report->expectedLength = int32_t(std::min<int64_t>(expectedLength, INT32_MAX));
}

bool FileDownloadLoader::checkResponseUrl(const char* url) {
    if (isEndpointClosed())
        return true;
    const UrlStreamSecurity* requester = provider()->requester();
    if (requester == nullptr || requester->context() == nullptr)
        return true;
    return checkResponseUrlAccess(requester->context(), responseUrlToCheck(url).c_str());
}

void FileDownloadLoader::onData(const uint8_t* bytes, int32_t length) {
    if (holdWhileChecking(bytes, length) || isEndpointClosed() || length <= 0 || m_writeFailed)
        return;
    TelemetrySpan span(player()->telemetry(), ".network.loader.download");
    if (m_writer == nullptr) {
        CTFileManager* files = player()->getContentFileManager();
        m_writer = files != nullptr ? files->openForWrite(ZarvoFileString(m_targetPath.c_str()), false) : nullptr;
    }
    if (m_writer == nullptr || m_writer->write(bytes, length) != length) {
        m_writeFailed = true;
        m_report->failed = true;
        return;
    }
    m_report->bytesWritten += uint32_t(length);
    if (m_report->bytesWritten >= kProgressAfterBytes)
        m_report->progressPending = true;
}

void FileDownloadLoader::onComplete() {
    if (holdWhileChecking(nullptr, 0))
        return;
    if (!isEndpointClosed())
        finish();
    provider()->releaseRequestData();
}

// A file with bytes and no failed write is the download; anything else
// (nothing received, a failed write) is an I/O failure.
void FileDownloadLoader::finish() {
    m_finished = true;
    const bool written = m_writer != nullptr && m_report->bytesWritten > 0 && !m_writeFailed;
    closeWriter();
    if (written)
        m_report->completed = true;
    else
        m_report->failed = true;
    closeEndpoint();
}

void FileDownloadLoader::onError() {
    if (!m_finished && !isEndpointClosed() && !player()->isClosing())
        m_report->failed = true;
    m_finished = true;
    closeWriter();
    closeEndpoint();
    provider()->releaseRequestData();
}

void FileDownloadLoader::onSecurityFailure() { m_report->refused = true; }
