// FileReferenceManager: one per player, made on first use. It runs at most
// one file-choosing dialog at a time (the current browse) and, on every idle
// pass of the player, ends that dialog and advances the loads and uploads of the file
// references that have one running (the active references).
//
// Dialogs answer at the next idle pass with what the platform's dialog
// chose: the files of an open dialog ("select"), the target of a save or
// download's save dialog ("select", then the writing), or nothing
// ("cancel"). The
// phone's own manager (IOSFileReferenceManager) downloads nothing.
//
// Where the platform's dialogs run apart, the browse waits for the answer on
// a thread of its own (kind 117, "BrowseInfo"), which only marks the
// dialog answered; the pump takes the answer on the main thread.
//
// The manager is a collector root: the browse's target and the head of the
// active list stay alive through it, each active reference keeps the next.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "memory/GCRoot.h"
#include "memory/RCMember.h"
#include "platform/ios/system/TSafeThread.h"

class CorePlayer;
class LegacyFileReference;
class ScriptObject;
class UrlResolution;

namespace PlayerScript {
class EventDispatcherObject;
class FileReferenceObject;
}  // namespace PlayerScript

class FileReferenceManager : public TXgc::GCRoot {
public:
    explicit FileReferenceManager(CorePlayer* player);
    // Stops every running load.
    ~FileReferenceManager() override;
    FileReferenceManager(const FileReferenceManager&) = delete;
    FileReferenceManager& operator=(const FileReferenceManager&) = delete;

    // What a browse asked for, which decides what its end tells.
    enum BrowseKind {
        // FileReference.browse: "cancel" ends the reference's operation.
        kOpenFile,
        // FileReference's save dialog: its target starts the writing.
        kSaveFile,
        // FileReferenceList.browse: "cancel" on the list.
        kFileList,
        // The save dialog of a download: its target starts the download.
        kDownloadSave,
        // File's dialogs: the File takes the choice ("select", or
        // "selectMultiple" with new Files) or hears "cancel".
        kFileOpen,
        kFileOpenMultiple,
        kFileSave,
        kFileDirectory,
    };
    // Whether a dialog is open: a second one is refused (2041).
    bool isBrowsing() const { return m_browseTarget != nullptr || m_legacyBrowse != kNoLegacyBrowse; }
    // Opens the dialog for `target` (a FileReference for kOpenFile and
    // kSaveFile, a FileReferenceList for kFileList); false, with nothing
    // done, while another is open.
    bool startBrowse(BrowseKind kind, PlayerScript::EventDispatcherObject* target);

    // What a download of `url` (resolved against the caller's URL) asks:
    // 1 when the save dialog opened; -1 while another dialog is open, -2
    // for a URL that does not resolve, -3 without a name (given, or the
    // URL's last part before its query), -4 for a name a file may not have.
    // `defaultName` (UTF-8) may be empty.
    virtual int32_t download(PlayerScript::FileReferenceObject* reference, const UrlResolution& url,
                             bool resolved, const std::string& defaultName);

    // ---- Legacy FileReference and FileReferenceList objects ----
    // A record for the legacy object, which keeps it as native data.
    LegacyFileReference* createLegacyRecord(ScriptObject* object);
    // The open dialog for the record, with the dialog's filter texts (none:
    // no filtering): "onSelect" with the chosen file or "onCancel" at the
    // next idle pass. False, with nothing done, while another is open.
    bool browseLegacyOpen(LegacyFileReference* record, std::vector<std::string> filters);
    // The open dialog of a legacy list: each chosen file becomes a new
    // legacy FileReference in the list's "fileList", then "onSelect"; or
    // "onCancel".
    bool browseLegacyFileList(ScriptObject* list, std::vector<std::string> filters);
    // A download of `url` for a legacy record: the answers of download; the
    // save dialog's end tells the record (LegacyFileReference).
    virtual int32_t downloadLegacy(LegacyFileReference* record, const UrlResolution& url, bool resolved,
                                   const std::string& defaultName);
    // The record's upload or download is polled on every idle pass until it
    // ends.
    void activateLegacy(LegacyFileReference* record);

    // The reference is polled on every idle pass until deactivated.
    void activate(PlayerScript::FileReferenceObject* reference);
    void deactivate(PlayerScript::FileReferenceObject* reference);

    // Every idle pass: ends the open dialog, then advances each active
    // reference's load or upload. What listeners do (a new browse, a new load) is
    // looked at on the next pass.
    void pump();

    static constexpr int32_t kBrowseWaitThreadKind = 117;

private:
    // What download answers before it opens the save dialog: 1 when it may.
    int32_t checkDownload(const UrlResolution& url, bool resolved, const std::string& defaultName) const;
    // Starts waiting for the dialog the current browse opened.
    void beginBrowse();
    void endBrowse();
    void endLegacyBrowse();
    // Polls the legacy uploads; deletes the records whose object died.
    void pumpLegacy();
    // The manager's end: every legacy record goes, its object forgetting it.
    void dropLegacyRecords();
    static void browseWaitMain(void* manager);
    // Ends the wait thread of the last browse (it has ended or ends now).
    void stopBrowseWait();

    CorePlayer* m_player;
    // Set (by the wait thread, or at once) when the dialog has answered.
    std::atomic<bool> m_answered{false};
    TSafeThread m_browseWait{kBrowseWaitThreadKind};
    bool m_waitRegistered = false;

    BrowseKind m_browseKind = kOpenFile;
    // Counted: a root's scan alone does not keep them from a reap.
    TXgc::RCMember<PlayerScript::EventDispatcherObject> m_browseTarget;
    TXgc::RCMember<PlayerScript::FileReferenceObject> m_activeHead;

    // The legacy browse: the record (cleared when it goes first) or the
    // list.
    enum LegacyBrowse : uint8_t { kNoLegacyBrowse, kLegacyOpenFile, kLegacyFileList, kLegacyDownloadSave };
    LegacyBrowse m_legacyBrowse = kNoLegacyBrowse;
    LegacyFileReference* m_legacyBrowseRecord = nullptr;
    TXgc::RCMember<ScriptObject> m_legacyBrowseList;
    // Every legacy record, the manager's own.
    LegacyFileReference* m_legacyRecords = nullptr;
};
