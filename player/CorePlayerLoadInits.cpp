// The player's list of clip loads: a movie-clip loader's load that completed
// waits here until the movie's first frame ran, then its listener hears
// "onLoadInit". The list lives on the player, not on the movie, so a record
// (which holds the listener and the requester's context) is released on the
// main thread, never by the movie's finalizer.
#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "diagnostics/Telemetry.h"
#include "player/CorePlayer.h"

void CorePlayer::enterClipLoad(ScriptPlayer* movie, std::unique_ptr<ClipLoadListener> record) {
    if (movie == nullptr || record == nullptr)
        return;
    ScriptPlayerHandle* handle = movie->getScriptPlayerHandle();
    for (PendingLoadInit& pending : m_pendingLoadInits)
        if (pending.movie == handle) {
            pending.record = std::move(record);
            return;
        }
    handle->count++;
    m_pendingLoadInits.push_back(PendingLoadInit{handle, std::move(record)});
}

void CorePlayer::callPendingLoadInits() {
    if (m_pendingLoadInits.empty())
        return;
    const TelemetrySpan span(&m_telemetry, ".player.load");
    // A listener may start loads of its own: those wait for a later frame.
    std::vector<PendingLoadInit> due = std::move(m_pendingLoadInits);
    m_pendingLoadInits.clear();
    for (PendingLoadInit& pending : due) {
        ScriptPlayer* movie = pending.movie->content;
        ScriptObject* listener = pending.record->ref->listener();
        if (movie != nullptr && listener != nullptr) {
            ScriptThread* clip =
                findClipForTarget(nullptr, pending.record->target.c_str(), pending.record->ref->context());
            ScriptAtom value;
            value.setMovieClip(clip != nullptr ? clip : movie);
            broadcastMessage(listener, cStringToStringAtom("onLoadInit", getContentVersion()), &value, 1);
        }
        ScriptPlayerHandle::release(pending.movie);
    }
}

void CorePlayer::dropPendingLoadInits() {
    std::vector<PendingLoadInit> dropped = std::move(m_pendingLoadInits);
    m_pendingLoadInits.clear();
    for (PendingLoadInit& pending : dropped)
        ScriptPlayerHandle::release(pending.movie);
}
