// LegacyFileReference: the engine record behind one legacy FileReference
// object: the chosen file, the form fields of its upload and its transfer.
// The player's file reference manager owns it; the object keeps it as
// native data, and the record reaches the object through its weak handle:
// the manager's first idle pass after the object died deletes the record.
//
// Legacy objects hear of their transfers through listener methods on
// themselves ("onSelect", "onCancel", "onOpen", "onProgress",
// "onComplete", "onIOError", "onSecurityError", "onHTTPError",
// "onUploadCompleteData"), called in the object's own security context.
// While a browse or an upload runs the record holds the object, so its
// listeners are still there when the outcome arrives.
//
// The record is a collector root: the held object stays alive through it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "memory/GCRoot.h"
#include "memory/RCMember.h"
#include "net/file/CheckedTransfers.h"

class CorePlayer;
class FileReferenceManager;
class ScriptObject;
class ScriptObjectHandle;
class SecurityContext;
class UrlResolution;

class LegacyFileReference : public TXgc::GCRoot {
public:
    // What a notification tells (the outcome of a browse or a transfer).
    enum Notice : int32_t {
        kChosen = 0,
        kCancelled = 1,
        kTargetChosen = 2,
        kOpened = 3,
        kFailed = 4,
        kCompleted = 5,
        kUploadOpened = 6,
        kUploadFailed = 7,
    };
    // The codes of a failure notice.
    static constexpr int32_t kSecurityFailure = -6;
    static constexpr int32_t kIOFailure = -7;
    // The file flags of a file chosen in an open dialog, and in a save
    // dialog.
    static constexpr uint8_t kChosenForOpen = 3;
    static constexpr uint8_t kChosenForSave = 4;
    // Bit of the file flags without which nothing is uploaded.
    static constexpr uint8_t kMayUpload = 1;

    LegacyFileReference(CorePlayer* player, ScriptObject* object);
    // Stops a running upload without callbacks.
    ~LegacyFileReference() override;

    // Null once the object died.
    ScriptObject* object() const;
    CorePlayer* player() const { return m_player; }

    // ---- The chosen file ----
    const std::string& path() const { return m_path; }
    const std::string& name() const { return m_name; }
    uint8_t fileFlags() const { return m_fileFlags; }
    void clearFileInfo();
    // The file at `path` (UTF-8), named by its last part after "/" or ":".
    void setChosenFile(const std::string& path, uint8_t flags);
    // The name's text from its last "." on; nothing without one.
    std::optional<std::string> type() const;
    // The file's size; false (0) when it cannot be read or needs more than
    // 32 bits.
    bool fileSize(uint32_t* out) const;
    // The file's times in milliseconds since 1970 (the creation time is the
    // modification time where the file system keeps none); false when the
    // file cannot be asked.
    bool dates(double* created, double* modified) const;

    // ---- The form of an upload ----
    const std::string& postData() const { return m_postData; }
    bool hasPostData() const { return m_hasPostData; }
    void setPostData(std::string text);

    // ---- Callers and callbacks ----
    // The context of the code that starts an operation: the object's own.
    void captureCaller();
    SecurityContext* callerContext() const { return m_context; }
    // Holds the object while an operation runs; unpin lets it go.
    void pin();
    void unpin();
    // Unpins unless an upload runs (a listener may have started one).
    void releaseIfIdle();
    // Calls the notice's listener on the object (see the class comment):
    // failures pick "onIOError" or "onSecurityError" (with the text
    // "securitySandboxError") by code; other codes call nothing.
    void notify(Notice notice, int32_t code);
    // "onProgress" with the bytes done and the total.
    void reportProgress(double done, double total);

    // ---- The upload ----
    // Sends the file to `url` (resolved, absolute) with the form's field
    // `fieldName` once the URL check allows the caller to: "onOpen",
    // "onProgress", then "onComplete" (and "onUploadCompleteData" with an
    // answer), "onHTTPError" with the status or "onIOError"; a refused
    // check gives "onSecurityError".
    void startUpload(const std::string& url, const std::string& fieldName);
    // ---- The download ----
    // Makes the load of `url` (with the post data, when set, as its body),
    // which starts once the save dialog chose the file and the URL check
    // allows the caller to read there.
    void prepareDownload(const UrlResolution& url);
    // The save dialog chose `path`: "onSelect", then the load writes there:
    // "onOpen", "onProgress", "onComplete"; "onIOError" when it fails,
    // "onSecurityError" when refused.
    void downloadTargetChosen(const std::string& path);
    // The save dialog was refused: "onCancel", no load.
    void downloadRefused();

    // One idle pass of the upload or download; false once it has ended.
    bool poll();
    // Stops the upload or download: nothing more is reported.
    void cancel();

    // ---- The manager's lists ----
    FileReferenceManager* manager() const { return m_manager; }
    void setManager(FileReferenceManager* manager) { m_manager = manager; }
    LegacyFileReference* next = nullptr;
    bool active = false;

private:
    static void onUploadVerdict(UrlAccessCheck& check, int32_t verdict);
    bool pollUpload();
    static void onDownloadVerdict(UrlAccessCheck& check, int32_t verdict);
    bool pollDownload();

    CorePlayer* m_player;
    FileReferenceManager* m_manager = nullptr;
    // Collected: the root's scan keeps it.
    ScriptObjectHandle* m_handle;
    // Counted: a root's scan alone does not keep it from a reap.
    TXgc::RCMember<ScriptObject> m_held;
    SecurityContext* m_context = nullptr;
    std::string m_path;
    std::string m_name;
    uint8_t m_fileFlags = 0;
    bool m_cancelled = false;
    std::string m_postData;
    bool m_hasPostData = false;

    CheckedUpload m_upload;
    CheckedDownload m_download;
};
