// The shader jobs of one player: the queue of started jobs (kept alive by
// this root until they are finished) over the worker threads that compute
// them. The player's idle pass polls it; a synchronous start finishes every
// queued job; the player's stop cancels and stops everything.
#pragma once

#include <memory>

#include "render/shader/ShaderJobWorkers.h"
#include "memory/GCRoot.h"
#include "memory/RCMember.h"

class CorePlayer;

namespace PlayerScript {
class ShaderJobObject;
}

class ShaderJobManager : public TXgc::GCRoot {
public:
    // Workers by processor count (at most 16), or `threadCount` when given.
    explicit ShaderJobManager(CorePlayer* player, int threadCount = 0);
    ~ShaderJobManager() override;
    ShaderJobManager(const ShaderJobManager&) = delete;
    ShaderJobManager& operator=(const ShaderJobManager&) = delete;

    // Tests only: the worker count of managers made from now on (0: the
    // processor count).
    static void setThreadCountForTests(int threadCount);

    void addJob(PlayerScript::ShaderJobObject* job);
    // Each idle pass: finishes the completed jobs at the head of the queue
    // with their events and wakes the workers for the rest.
    void poll();
    // Waits for the workers, then finishes every queued job without events.
    void finishAll();
    // Cancels every queued job and stops the workers (player stop).
    void stopWorkers();

    ShaderJobWorkers& workers() { return *m_workers; }

private:
    void removeHead();

    // The queue, in the workers' order; this root holds a counted reference
    // to the head, each job one to its successor. The tail is not counted:
    // it is always in that chain.
    TXgc::RCMember<PlayerScript::ShaderJobObject> m_head;
    PlayerScript::ShaderJobObject* m_tail = nullptr;
    std::unique_ptr<ShaderJobWorkers> m_workers;
};
