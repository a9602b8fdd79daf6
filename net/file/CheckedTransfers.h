// The transfers of a file reference while the URL check of their caller
// decides them: the upload's job and the download's loader, each with the
// check it waits for. The legacy FileReference record and the script
// FileReference object both run their transfers on these; each keeps only
// how it tells the outcome (listener methods or events).
//
// The check's verdict goes to a completion the owner gives, with the owner
// itself: the check record keeps the owner alive while it waits, and
// passes the verdict on to decide().
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/UrlAccessCheck.h"
#include "net/file/FileUploadJob.h"

class CorePlayer;
class FileDownloadLoader;
struct FileDownloadReport;
class SecurityContext;
class UrlResolution;

// Where one transfer's URL check stands, and its record while it waits.
class TransferCheck {
public:
    ~TransferCheck() { forget(); }

    // Asks the player whether `caller` may reach `url`.
    void ask(CorePlayer* player, SecurityContext* caller, const char* url, UrlAccessCheck::Completion completion,
             void* owner);
    bool pending() const { return m_state == State::kPending; }
    bool refused() const { return m_state == State::kRefused; }
    // The verdict (1 allowed) of the check asked; true when allowed.
    bool decide(int32_t verdict);
    // Nothing asked; a check still waiting finds no owner when it completes.
    void forget();

private:
    enum class State : uint8_t { kNone, kPending, kRefused };
    State m_state = State::kNone;
    // The check while it waits (it clears this field when it goes).
    UrlAccessCheck* m_record = nullptr;
};

// An upload: the job holds its settings until the check allows the caller
// to send to the URL, then runs.
class CheckedUpload {
public:
    // Starts an upload with `settings`: at once without a caller (nothing
    // to check), else once the check of the settings' URL allows it.
    void start(CorePlayer* player, SecurityContext* caller, FileUploadJob::Settings settings,
               UrlAccessCheck::Completion completion, void* owner);
    // The check's verdict: an allowed job starts; a refused one waits for
    // its owner's next poll.
    void decide(int32_t verdict);

    bool running() const { return m_job != nullptr; }
    bool checkPending() const { return m_check.pending(); }
    bool refused() const { return m_check.refused(); }
    FileUploadJob& job() { return *m_job; }
    // Ends the upload and hands its job over (its answer is read while the
    // listeners hear the end, and one of them may start the next upload).
    std::unique_ptr<FileUploadJob> finish();
    // Ends the upload: the job and a waiting check dropped.
    void drop();

private:
    std::unique_ptr<FileUploadJob> m_job;
    TransferCheck m_check;
};

// A download: the loader of the URL, which starts once the save dialog
// chose its file and the check allows the caller to read the URL.
class CheckedDownload {
public:
    // Makes the loader of `url` with `body` (GET without one, else POST),
    // the caller (when there is one) its requester and the URL's check.
    void prepare(CorePlayer* player, SecurityContext* caller, const UrlResolution& url,
                 std::vector<uint8_t> body, bool binaryBody, UrlAccessCheck::Completion completion,
                 void* owner);
    // The check's verdict: an allowed loader starts when its file is known.
    void decide(int32_t verdict);
    // The file the bytes go into; false without a download.
    bool chooseTarget(const std::string& path);
    // Starts the loader once the target is known and the check allowed it.
    void startWhenReady();

    bool running() const { return m_report != nullptr; }
    bool targetChosen() const { return m_targetChosen; }
    bool checkPending() const { return m_check.pending(); }
    // The check refused the caller, or the answer's URL may not be read.
    bool refused() const;
    // What the loader did; null without a download.
    const std::shared_ptr<FileDownloadReport>& report() const { return m_report; }
    // Ends the download: the loader closed (when still running) and the
    // check forgotten.
    void drop();

private:
    // The loader until its report is final (it goes with its provider once
    // its endpoint closes); the report stays.
    FileDownloadLoader* m_loader = nullptr;
    std::shared_ptr<FileDownloadReport> m_report;
    bool m_targetChosen = false;
    TransferCheck m_check;
};
