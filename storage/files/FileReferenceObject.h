// FileReferenceClass and FileReferenceObject: the class object of
// zarvo.net.FileReference and the engine side of a file reference: the
// file's native path, its access flags and its red line, and the checks
// every native runs before it touches the file system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "memory/RCMember.h"
#include "net/PlatformFileReference.h"
#include "net/file/CheckedTransfers.h"
#include "player/ComponentFactory.h"
#include "player/script/events/EventDispatcherObject.h"


namespace PlayerScript {

class PlayerToplevel;

// The bits of a file reference's access flags.
enum FileAccessFlags : uint8_t {
    // The user chose the file: reading it needs no privilege.
    kFilePermissionUpload = 1,
    // The file's bytes may be loaded into memory.
    kFilePermissionLoad = 2,
    kFilePermissionProgrammatic = 8,
    kFilePermissionLocalStore = 16,
    kFilePermissionTemp = 32,
    kFilePermissionAppResource = 64,
};

// The privileges the checks ask for, in the order the class keeps them.
enum class FilePrivilege : uint8_t {
    kFile,
    kFileRead,
    kFileWrite,
    kFileAppstore,
    kFilePathAccess,
    kFileTemp,
    kFileWriteResource,
    kCount
};

class FileReferenceClass : public Nerith::ClassClosure {
public:
    explicit FileReferenceClass(Nerith::DispatchTable* classTable);
    // For subclasses, whose instances their own creator makes.
    FileReferenceClass(Nerith::DispatchTable* classTable, Nerith::InstanceCreator creator)
        : ClassClosure(classTable, creator) {}
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;
    // Where the class's script slots (its error ids) begin.
    static const uint32_t kScriptSlotOffset;

    // ---- Natives ----
    // Nothing: content of this build always runs in the root player.
    void _ensureIsRootPlayer() {}

    // Raises the SecurityError the runtime gives when the running code
    // lacks the privilege.
    void checkPrivilege(FilePrivilege privilege);

private:
    // The privilege names as zarvo.system.SecurityPrivilege holds them,
    // read once (a missing one stays null, and asking for it is refused).
    void readPrivilegeNames();

    TXgc::RCMember<Nerith::String> m_privilegeNames[size_t(FilePrivilege::kCount)];
    bool m_privilegeNamesRead = false;
};

inline const uint32_t FileReferenceClass::kScriptSlotOffset = sizeof(FileReferenceClass);

class FileReferenceObject : public EventDispatcherObject {
public:
    using EventDispatcherObject::EventDispatcherObject;
    // Stops a running load.
    ~FileReferenceObject() override;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // The native path; null until set.
    Nerith::String* path() const { return m_path; }
    uint8_t flags() const { return m_flags; }
    // The count of characters of the path that path arithmetic may not
    // leave; 0 for none.
    uint32_t redline() const { return m_redline; }
    // Sets the path, the red line and the flags with their four low bits
    // set, as every File whose path code set carries them.
    void setFileInfo(Nerith::String* path, uint8_t flags, uint32_t redline);

    // ---- Checks: each passes or raises (IllegalOperationError 2037 when
    // a path is needed and there is none) ----
    void checkReadAccess();
    void checkWriteAccess();
    void checkPathAccess();
    void checkFilePrivilege();
    void checkHasPath();
    // TypeError 2007 naming `parameter` for null.
    static void checkDestination(PlayerToplevel* toplevel, FileReferenceObject* destination,
                                 const char* parameter);

    // ---- Natives: each but `name` runs the read check first ----
    // The text after the last "/" or ":" of the path; IllegalOperationError
    // 2037 without a path.
    Nerith::String* get_name();
    // IOError with the file layer's error when the size cannot be read,
    // 2038 past 2^53 - 1 (beyond exact Numbers).
    double get_size();
    // The name's text from its last "." on; null without one.
    Nerith::String* get_type();
    // A Date of NaN for a time beyond what a Date holds.
    Nerith::ScriptInstance* get_creationDate();
    Nerith::ScriptInstance* get_modificationDate();

    // The size as a Number; false past 2^53 - 1.
    static bool sizeAsNumber(uint64_t size, double& number);

    // ---- Transfers (FileReferenceTransfers.cpp) ----
    // One transfer at a time (IllegalOperationError 2174). An upload sends
    // the file once the URL check allows it: "open", "progress", then
    // "httpResponseStatus", "complete" and "uploadCompleteData" on success,
    // "httpStatus" and "ioError" 2038 on failure, "securityError" 2049 when
    // refused (FileReferenceUpload.cpp).
    void upload(Nerith::ScriptInstance* request, Nerith::String* uploadDataFieldName, bool testUpload);
    void uploadUnencoded(Nerith::ScriptInstance* request);
    // Asks the player's file reference manager for the save dialog of a
    // download (FileReferenceDownload.cpp): the phone's shows the alert
    // "Download Error" and nothing follows; the core's dialog gives "select"
    // and the download ("open", "progress", "complete"; "ioError" 2038,
    // "securityError" 2048) or "cancel". 2041 while another dialog is open,
    // 2039 for a URL without a usable name, 2087 for a prohibited name.
    void download(Nerith::ScriptInstance* request, Nerith::String* defaultFileName);
    // Stops the transfer; no event follows.
    void cancel();
    // Opens the file dialog (only upon a user action, one dialog at a
    // time); at the next idle pass it ends in "select" with the chosen file
    // or in "cancel".
    bool browse(Nerith::ScriptInstance* typeFilter);
    // Whether the Array is a dialog's type filter: FileFilters with a
    // description and an extension each, all with a macType or none
    // (ArgumentError 2097 when not).
    static void checkFileFilters(PlayerToplevel* toplevel, Nerith::ScriptInstance* filters);
    // Reads the file into `data` on the load worker: "open", "progress" and
    // "complete" (or "ioError" 2038) follow on idle passes.
    void _load(Nerith::ScriptInstance* data);
    // Opens the save dialog and starts the save worker, which waits for
    // its outcome: "select", then "open", "progress" and "complete" (or
    // "ioError" 2038) as the data is written; "cancel" alone when refused.
    void _save(Nerith::ScriptInstance* data, Nerith::String* defaultFileName);
    // What the last load read, once complete; null until then.
    Nerith::ScriptInstance* get_data();

    // The refusals of the administrator's settings (2086), for code outside
    // the application and trusted sandboxes.
    enum class TransferKind { kUpload, kLoad, kDownload, kSave };
    static void checkTransferAllowed(PlayerToplevel* toplevel, TransferKind kind);
    // IllegalOperationError 2041 while a file dialog is open.
    static void checkNoBrowse(PlayerToplevel* toplevel);

    using Operation = PlatformFileReference::Operation;
    static constexpr Operation kIdle = PlatformFileReference::kIdle;
    // The active transfer: one at a time.
    Operation operation() const { return m_record != nullptr ? m_record->operation() : kIdle; }
    // ---- The file reference manager's side ----
    // The dialog ended without a choice: the operation ends, "cancel".
    void browseCancelled();
    // The open dialog chose the file at `path` (UTF-8): it becomes this
    // reference's file, to upload or load; the operation ends, "select".
    void fileChosen(const std::string& path);
    // The file at `path` as a dialog gives it: path, name and access flags
    // of a chosen file, without an event.
    void takeChosenFile(const std::string& path);
    // The save dialog chose `path`: "select", and the worker writes.
    void saveTargetChosen(const std::string& path);
    // The download's save dialog chose `path`: "select", then the download
    // starts once the URL check allows it.
    void downloadTargetChosen(const std::string& path);
    // One idle pass of the running load or upload.
    void pollTransfer();
    // One idle pass of a running load: the chunk on offer reaches the data
    // and its events are dispatched.
    void pollLoad();
    // Stops the load without events (the manager's end).
    void stopTransfer();
    // The manager's list of references with a load running.
    bool isActive() const { return m_active; }
    FileReferenceObject* nextActive() const { return m_nextActive; }
    void setNextActive(FileReferenceObject* next, bool active) {
        m_nextActive.set(this, next);
        m_active = active;
    }

protected:
    void checkPrivilege(FilePrivilege privilege);
    // What cancel stops besides the transfer (File's pending job).
    virtual void cancelPendingWork() {}
    // Which member of the file-reference family asks for its record.
    virtual FileReferenceKind referenceKind() const { return FileReferenceKind::kFileReference; }

private:
    [[noreturn]] void throwIOError(int32_t id);
    PlatformFileReference& record();
    // Claims the record for `operation`; 2174 when another one is active.
    void claim(Operation operation);
    // The caller is running code of SWF 10 or later (else 2014).
    void checkLoadAndSaveVersion();
    // The load ended: off the manager's list and free for the next transfer.
    void endLoad();
    // The request's checks shared by the transfers: TypeError 2007 for
    // null, ArgumentError 2127 for a ByteArray body.
    void checkRequest(Nerith::ScriptInstance* request);
    // Claims the reference for an upload of `request`, which must be
    // allowed to send its file, and starts it (or its URL check).
    void startUpload(Nerith::ScriptInstance* request, Nerith::String* fieldName, bool unencoded);
    // One idle pass of the upload: the URL check's answer, then the job's.
    void pollUpload();
    // The upload ended: off the manager's list, the job gone.
    void endUpload();
    // The URL check's verdict (1 allowed): the job starts, or the next poll
    // reports the refusal.
    static void onUploadVerdict(UrlAccessCheck& check, int32_t verdict);
    // One idle pass of the save: the buffer the worker wants is filled
    // from the data, its end reported.
    void pollSave();
    // The save ended: off the manager's list, the data let go.
    void endSave();
    // One idle pass of the download: its loader's report as events.
    void pollDownload();
    // The download ended: off the manager's list; a loader still running
    // is closed (no events).
    void endDownload();
    static void onDownloadVerdict(UrlAccessCheck& check, int32_t verdict);

    // The creation (or else modification) time in milliseconds.
    double fileDate(bool creation);

    TXgc::RCMember<Nerith::String> m_path;
    uint32_t m_redline = 0;
    uint8_t m_flags = 0;
    bool m_active = false;
    // Made by the first transfer.
    std::unique_ptr<PlatformFileReference> m_record;
    // The ByteArray a load fills.
    TXgc::RCMember<Nerith::ScriptInstance> m_loadTarget;
    // The ByteArray a save writes, and whether it said "open".
    TXgc::RCMember<Nerith::ScriptInstance> m_saveData;
    bool m_saveOpened = false;
    TXgc::RCMember<FileReferenceObject> m_nextActive;

    // ---- The upload ----
    CheckedUpload m_upload;
    std::string m_uploadUrl;
    std::string m_uploadCaller;

    // ---- The download ----
    CheckedDownload m_download;
    std::string m_downloadUrl;
    std::string m_downloadCaller;
};

}  // namespace PlayerScript
