// FileUploadJob: one upload of a file reference's file. The body (the
// multipart form around the file, or the file alone) goes out through
// CFHttpRequest as the connection takes it: the file is read in the body
// writer's 32 KiB chunks on the request's worker, never held whole. The
// main thread polls the job on the player's idle passes and reports what
// changed; it never touches the body once the request started.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "net/http/CFHttpRequest.h"

class CorePlayer;

class FileUploadJob {
public:
    struct Settings {
        // An absolute http or https URL.
        std::string url;
        // "POST" when empty.
        std::string method;
        // The form's content type gets these lines (the unencoded upload
        // sends them as its whole header block: the content type first).
        std::string headerText;
        // The request's own agent, when not empty.
        std::string userAgent;
        bool manageCookies = true;
        // The file alone, without the form around it.
        bool unencoded = false;
        // UTF-8 native path.
        std::string path;
        std::string fileName;
        // name=value&name=value, URL-encoded.
        std::string postData;
        std::string fieldName = "Filedata";
        int32_t swfVersion = 0;
        bool useCodepage = false;
    };

    explicit FileUploadJob(CorePlayer* player) : m_player(player) {}
    // Cancels a request under way.
    ~FileUploadJob() { cancel(); }
    FileUploadJob(const FileUploadJob&) = delete;
    FileUploadJob& operator=(const FileUploadJob&) = delete;

    // Sets the request up and starts it. A file that is missing, too large
    // for the request's length or unreadable, or a request that cannot be
    // built or started, ends the job at once as failed (nothing is sent);
    // the next poll reports it.
    void start(const Settings& settings);
    // Keeps the settings for a later start (while the URL check runs).
    void hold(Settings settings) { m_held = std::move(settings); }
    void startHeld() { start(m_held); }
    const Settings& held() const { return m_held; }

    // What one poll found.
    struct Report {
        bool opened = false;
        bool progressed = false;
        // The exchange ended: `failed` unless its status was 200–299.
        bool done = false;
        bool failed = false;
        int32_t status = 0;
    };
    Report poll();
    // Stops the request; later polls report nothing.
    void cancel();

    // The file's size, and the body bytes sent (at most the size).
    int64_t total() const { return m_total; }
    int64_t sent() const { return m_sent; }
    // The answer, once done.
    const std::string& responseData() const { return m_responseData; }
    const std::string& responseHeaders() const { return m_responseHeaders; }
    const std::string& location() const { return m_location; }

private:
    void fail();

    CorePlayer* m_player;
    Settings m_held;
    std::unique_ptr<CFHttpRequest> m_request;
    int64_t m_total = 0;
    int64_t m_sent = 0;
    bool m_openPending = false;
    bool m_progressPending = false;
    bool m_done = false;
    bool m_failed = false;
    std::string m_responseData;
    std::string m_responseHeaders;
    std::string m_location;
};
