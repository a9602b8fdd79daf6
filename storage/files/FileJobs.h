// The asynchronous file operations of File: one job per call, run on the
// player's file job worker (one thread for every File of the player, jobs
// one after another in the order posted) and completed on the main thread
// at the player's next idle pass, where its event is dispatched.
//
// A job is a collector root: the File it reports to lives until the job
// ends. A File detaches its job when cancelled; the work may still happen,
// but its result is dropped and no event follows.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "memory/GCRoot.h"
#include "memory/RCMember.h"
#include "platform/ios/system/TSafeThread.h"

class CTFileManager;
class CorePlayer;

namespace PlayerScript {
class FileObject;
}

class FileJob : public TXgc::GCRoot {
public:
    enum Kind {
        kDeleteFile,
        kDeleteDirectory,
        kCopy,
        kMove,
        kTrash,
        kListing,
    };
    // A job for `file` over its native path; `destination` and `option`
    // (overwrite, or deleteDirectoryContents) as the kind takes them.
    FileJob(TXgc::GC* gc, Kind kind, PlayerScript::FileObject* file, std::string path,
            std::string destination = "", bool option = false);

    // On the worker thread: the work, with the worker's own file manager.
    void run(CTFileManager& files);
    // On the main thread: the File hears "complete", "directoryListing" or
    // "ioError" (nothing once detached).
    void complete();
    // On the main thread: the File no longer hears of the job.
    void detach();

private:
    bool isDetached() const { return m_detached.load(std::memory_order_acquire); }

    const Kind m_kind;
    const std::string m_path;
    const std::string m_destination;
    const bool m_option;
    // Written by the worker, read by complete() after the worker handed the
    // job over.
    int32_t m_error = 0;
    std::vector<std::string> m_names;
    // Counted, so that no reap frees the File while the job may report to
    // it, and scanned as this root's memory; main thread only.
    TXgc::RCMember<PlayerScript::FileObject> m_file;
    std::atomic<bool> m_detached{false};
};

// The player's file job worker, made by the first asynchronous operation.
class FileJobWorker {
public:
    static constexpr int32_t kThreadKind = 99;
    FileJobWorker() = default;
    // Stops the thread; jobs not completed are dropped without events.
    ~FileJobWorker();
    FileJobWorker(const FileJobWorker&) = delete;
    FileJobWorker& operator=(const FileJobWorker&) = delete;

    // Takes ownership; the thread starts with the first job.
    void post(FileJob* job);
    // Each idle pass: completes the jobs the worker finished, in order.
    void poll();

private:
    static void threadMain(void* worker);
    void run();

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<FileJob*> m_queued;
    std::deque<FileJob*> m_finished;
    bool m_stopping = false;
    TSafeThread m_thread{kThreadKind};
};
