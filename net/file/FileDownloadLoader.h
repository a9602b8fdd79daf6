// FileDownloadLoader: the URL load of a FileReference download. What it
// receives goes into the file the user chose in the save dialog, opened on
// the first bytes; the URL the answer comes from is checked against the
// requester's rights before any byte is written. What happened is kept in
// a report the file reference reads on the player's idle passes: the
// loader goes with its provider once its endpoint is closed, the report
// stays with the reference.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "net/url/provider/URLStreamLoader.h"

class PlatformFile;

// What a download did, read by its file reference on idle passes.
struct FileDownloadReport {
    // The provider started: "open".
    bool opened = false;
    // Progress to tell, once at least 12 bytes are in the file.
    bool progressPending = false;
    uint32_t bytesWritten = 0;
    // The first length the answer announced; -1 when none.
    int32_t expectedLength = -1;
    // The file is complete: "complete".
    bool completed = false;
    // Nothing, a failed write or a failed transfer: "ioError" 2038.
    bool failed = false;
    // The answer's URL may not be read by the requester:
    // "securityError" 2048.
    bool refused = false;
};

class FileDownloadLoader final : public URLStreamLoader {
public:
    using Report = FileDownloadReport;

    explicit FileDownloadLoader(CorePlayer* player, std::shared_ptr<Report> report);
    // The file the bytes go into (UTF-8), created on the first bytes: set
    // before the start.
    void setTargetPath(std::string path) { m_targetPath = std::move(path); }

    bool mayStart() override;
    void onOpen(int64_t expectedLength) override;
    bool checkResponseUrl(const char* url) override;
    void onData(const uint8_t* bytes, int32_t length) override;
    void onComplete() override;
    void onError() override;
    void onSecurityFailure() override;
    // The bytes reach the file, not a content.
    ScriptPlayer* createTarget() override { return nullptr; }

protected:
    // Closes the file (a download cut short leaves what arrived).
    ~FileDownloadLoader() override;

private:
    void finish();
    void closeWriter();

    std::string m_targetPath;
    std::shared_ptr<Report> m_report;
    PlatformFile* m_writer = nullptr;
    bool m_finished = false;
    bool m_writeFailed = false;
};
