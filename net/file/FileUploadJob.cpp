#include "net/file/FileUploadJob.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "net/file/UploadBodyWriter.h"
#include "player/util/ZarvoFileString.h"
#include "storage/files/ios/PosixFileManager.h"

namespace {

// The request URL's parts, as the request puts them together again.
struct Target {
    std::string host;
    int32_t port = 0;
    bool secure = false;
    // Path and query, "/" at least.
    std::string path;
};

bool splitUrl(const std::string& url, Target& target) {
    const size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos)
        return false;
    const std::string scheme = url.substr(0, schemeEnd);
    target.secure = strcasecmp(scheme.c_str(), "https") == 0;
    if (!target.secure && strcasecmp(scheme.c_str(), "http") != 0)
        return false;
    const size_t authorityStart = schemeEnd + 3;
    const size_t authorityEnd = std::min(url.find_first_of("/?#", authorityStart), url.size());
    std::string authority = url.substr(authorityStart, authorityEnd - authorityStart);
    authority = authority.substr(authority.find('@') == std::string::npos ? 0 : authority.find('@') + 1);
    const size_t bracket = authority.rfind(']');
    const size_t colon = authority.rfind(':');
    target.host = authority;
    if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket)) {
        target.host = authority.substr(0, colon);
        target.port = std::atoi(authority.c_str() + colon + 1);
    }
    if (target.port == 0)
        target.port = target.secure ? 443 : 80;
    std::string rest = url.substr(authorityEnd);
    rest = rest.substr(0, rest.find('#'));
    target.path = rest.empty() || rest[0] != '/' ? "/" + rest : rest;
    return !target.host.empty();
}

// The body in order: the head, the file in the writer's chunks, the tail.
// Read on the request's worker only, which owns it once the request starts.
class UploadBodySource final : public HttpBodySource {
public:
    UploadBodySource(std::unique_ptr<PosixFileManager> files, std::unique_ptr<UploadBodyWriter> writer,
                     uint64_t fileSize)
        : m_files(std::move(files)), m_writer(std::move(writer)), m_remaining(fileSize) {
        m_head.assign(m_writer->head().c_str(), m_writer->head().length());
        m_tail.assign(m_writer->tail().c_str(), m_writer->tail().length());
    }

    size_t read(uint8_t* into, size_t room) override {
        if (m_headAt < m_head.size())
            return copy(m_head, m_headAt, into, room);
        if (m_remaining > 0) {
            // As many of the writer's chunks as the room takes.
            size_t count = 0;
            while (count < room && m_remaining > 0) {
                const uint32_t available = m_writer->readChunk(m_remaining);
                // A file that shrank or failed: the request ends short.
                if (available == 0)
                    break;
                const size_t taken = std::min<size_t>(available, room - count);
                std::memcpy(into + count, m_writer->chunk(), taken);
                m_writer->advance(uint32_t(taken));
                m_remaining -= taken;
                count += taken;
            }
            return count;
        }
        return copy(m_tail, m_tailAt, into, room);
    }

private:
    static size_t copy(const std::string& text, size_t& at, uint8_t* into, size_t room) {
        const size_t count = std::min(room, text.size() - at);
        std::memcpy(into, text.data() + at, count);
        at += count;
        return count;
    }

    std::unique_ptr<PosixFileManager> m_files;
    std::unique_ptr<UploadBodyWriter> m_writer;
    uint64_t m_remaining;
    std::string m_head;
    std::string m_tail;
    size_t m_headAt = 0;
    size_t m_tailAt = 0;
};

}  // namespace

void FileUploadJob::start(const Settings& settings) {
    m_openPending = m_progressPending = m_done = m_failed = false;
    m_responseData.clear();
    m_responseHeaders.clear();
    m_location.clear();
    m_total = 0;
    m_sent = 0;
    Target target;
    if (!splitUrl(settings.url, target) || settings.path.empty())
        return fail();
    auto files = std::make_unique<PosixFileManager>("");
    auto writer = std::make_unique<UploadBodyWriter>(files.get());
    uint64_t size = 0;
    if (files->getFileSize(ZarvoFileString(settings.path.c_str()), &size) != 1 || size >= (uint64_t(1) << 32) ||
        !writer->openFile(settings.path.c_str()))
        return fail();
    writer->setChunkSize(size);
    if (settings.unencoded) {
        writer->setContentType(settings.headerText.c_str());
    } else {
        writer->makeBoundary();
        writer->setMultipartContentType();
        if (!settings.headerText.empty())
            writer->appendContentType(settings.headerText.c_str());
        UploadForm form;
        form.fileName = settings.fileName.c_str();
        form.postData = settings.postData.c_str();
        form.uploadFieldName = settings.fieldName.c_str();
        form.swfVersion = settings.swfVersion;
        form.useCodepage = settings.useCodepage;
        writer->buildHead(form);
        writer->buildTail();
    }
    // Summed in 64 bits: a body the request's length cannot carry fails
    // before anything is sent.
    const int32_t length = writer->bodyLength(size);
    if (length < 0)
        return fail();
    m_request = std::make_unique<CFHttpRequest>(m_player);
    m_request->setSendCookies(settings.manageCookies);
    if (!m_request->setTarget(target.host.c_str(), target.port, target.secure))
        return fail();
    if (!settings.userAgent.empty())
        m_request->setUserAgent(settings.userAgent.c_str());
    m_openPending = true;
    m_total = int64_t(size);
    const std::string contentType(writer->contentType().c_str(), writer->contentType().length());
    m_request->setBodySource(std::make_unique<UploadBodySource>(std::move(files), std::move(writer), size));
    if (!m_request->prepare(target.path.c_str(), contentType.c_str(), length,
                            settings.method.empty() ? "POST" : settings.method.c_str()) ||
        m_request->sendAsync() != 0)
        return fail();
}

void FileUploadJob::fail() {
    if (m_request != nullptr)
        m_request->close();
    m_openPending = false;
    m_done = true;
    m_failed = true;
}

FileUploadJob::Report FileUploadJob::poll() {
    Report report;
    int32_t status = 0;
    if (m_request != nullptr) {
        status = m_request->statusCode();
        if (m_openPending) {
            m_openPending = false;
            report.opened = true;
        }
        const int64_t written = m_request->bytesWritten();
        if (written > 0 && std::min(written, m_total) != m_sent) {
            m_sent = std::min(written, m_total);
            m_progressPending = true;
        }
        if (status != 0 && status != 100 && !m_done) {
            m_done = true;
            m_failed = status < 200 || status >= 300;
        }
    }
    if (m_progressPending) {
        m_progressPending = false;
        report.progressed = true;
    }
    report.status = status;
    if (!m_done)
        return report;
    report.done = true;
    report.failed = m_failed;
    if (m_request != nullptr) {
        m_responseData = m_request->responseBody();
        m_responseHeaders = m_request->responseHeaders();
        m_location = m_request->location();
    }
    m_done = false;
    m_failed = false;
    m_request.reset();
    return report;
}

void FileUploadJob::cancel() {
    if (m_request != nullptr)
        m_request->close();
    m_request.reset();
    m_openPending = m_progressPending = m_done = m_failed = false;
}
