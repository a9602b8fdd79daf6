#include "player/util/ASyncManager.h"

#include <vector>

#include "player/util/AsyncStream.h"
#include "platform/ios/system/PlatformClock.h"
#include "player/util/MessageQueue.h"
#include "player/util/MessageQueueOwner.h"
#include "player/util/NetworkASync.h"

void ASyncManager::registerEndpoint(NetworkASync* endpoint) {
    CriticalSectionHolder hold(&m_lock);
    endpoint->m_id = ++m_lastId;
    endpoint->m_next = m_head;
    m_head = endpoint;
}

NetworkASync* ASyncManager::find(int32_t id) {
    for (NetworkASync* endpoint = m_head; endpoint != nullptr; endpoint = endpoint->m_next) {
        if (endpoint->m_id == id)
            return endpoint;
    }
    return nullptr;
}

NetworkASync* ASyncManager::findOpen(int32_t id) {
    CriticalSectionHolder hold(&m_lock);
    NetworkASync* endpoint = find(id);
    return endpoint != nullptr && !endpoint->isClosed() ? endpoint : nullptr;
}

NetworkASync* ASyncManager::findClosed(int32_t id) {
    CriticalSectionHolder hold(&m_lock);
    NetworkASync* endpoint = find(id);
    return endpoint != nullptr && endpoint->isClosed() ? endpoint : nullptr;
}

void ASyncManager::closeAll() {
    CriticalSectionHolder hold(&m_lock);
    for (NetworkASync* endpoint = m_head; endpoint != nullptr; endpoint = endpoint->m_next) {
        endpoint->markClosed();
        endpoint->onClose();
    }
}

void ASyncManager::reap(MessageQueue* player) {
    CriticalSectionHolder hold(&m_lock);
    NetworkASync** link = &m_head;
    while (NetworkASync* endpoint = *link) {
        MessageQueue* owner = endpoint->player();
        if (endpoint->isReapable() &&
            (!endpoint->hasPlayer() || owner == nullptr || player == nullptr || owner == player)) {
            *link = endpoint->m_next;
            m_deletions.fetch_add(1, std::memory_order_release);
            delete endpoint;
            continue;
        }
        if (owner != nullptr && owner->owner().isStoppedOrTornDown()) {
            if (AsyncStreamProvider* provider = endpoint->streamProvider())
                provider->playerStopping(0);
        }
        link = &endpoint->m_next;
    }
}

void ASyncManager::shutEndpoint(NetworkASync* endpoint) {
    if (AsyncStreamProvider* provider = endpoint->streamProvider()) {
        if (AsyncStream* stream = provider->stream())
            stream->cancel();
    }
    endpoint->markClosed();
    endpoint->onClose();
}

void ASyncManager::shutdownPlayer(MessageQueue* player) {
    bool busy = false;
    {
        CriticalSectionHolder hold(&m_lock);
        for (NetworkASync* endpoint = m_head; endpoint != nullptr; endpoint = endpoint->m_next) {
            if (endpoint->player() == player && !endpoint->isIdle()) {
                endpoint->requestStop();
                busy = true;
            }
        }
    }
    if (player != nullptr)
        player->purgeAsyncMessages();

    // Each pass walks the endpoints under the lock; the sleeps between passes
    // are taken without it, so workers can still post and register.
    const int32_t start = getMillisecondsSinceStart();
    int32_t remaining = kShutdownWaitMilliseconds;
    while (remaining >= 1) {
        bool stillBusy = false;
        {
            CriticalSectionHolder hold(&m_lock);
            for (NetworkASync* endpoint = m_head; endpoint != nullptr; endpoint = endpoint->m_next) {
                if (endpoint->player() != player)
                    continue;
                if (!endpoint->isClosed())
                    shutEndpoint(endpoint);
                if (busy && !endpoint->isIdle()) {
                    endpoint->waitForStop(remaining, kShutdownWaitMilliseconds);
                    stillBusy = true;
                }
            }
        }
        if (!stillBusy)
            break;
        sleepMilliseconds(kShutdownPollMilliseconds);
        remaining = kShutdownWaitMilliseconds - elapsedMillisecondsSince(start, getMillisecondsSinceStart());
    }
    if (busy) {
        // Endpoints that outlived the wait no longer post to the player.
        CriticalSectionHolder hold(&m_lock);
        for (NetworkASync* endpoint = m_head; endpoint != nullptr; endpoint = endpoint->m_next) {
            if (endpoint->player() == player)
                endpoint->clearPlayer();
        }
    }
    reap(player);
}

void ASyncManager::cancelForMovie(ScriptPlayer* target, int mode) {
    std::vector<NetworkASync*> found;
    {
        CriticalSectionHolder hold(&m_lock);
        for (NetworkASync* endpoint = m_head; endpoint != nullptr; endpoint = endpoint->m_next) {
            AsyncStreamProvider* provider = endpoint->streamProvider();
            AsyncStream* stream = provider != nullptr ? provider->stream() : nullptr;
            if ((stream != nullptr && stream->targetPlayer() == target) ||
                (mode == 1 && endpoint->scriptPlayer() == target))
                found.push_back(endpoint);
        }
    }
    // Outside the lock: a cancellation may close or post through endpoints.
    // Only the main thread reaps, so the endpoints found are still there.
    for (NetworkASync* endpoint : found) {
        AsyncStreamProvider* provider = endpoint->streamProvider();
        AsyncStream* stream = provider != nullptr ? provider->stream() : nullptr;
        if (stream != nullptr) {
            stream->cancel();
        } else if (mode == 1) {
            if (AsyncRequest* request = endpoint->requestObject())
                request->abort(0, 0);
        }
    }
}

void ASyncManager::stopStreamsForPlayer(MessageQueue* player) {
    CriticalSectionHolder hold(&m_lock);
    for (NetworkASync* endpoint = m_head; endpoint != nullptr; endpoint = endpoint->m_next) {
        if (player != nullptr && endpoint->player() != player)
            continue;
        AsyncStreamProvider* provider = endpoint->streamProvider();
        AsyncStream* stream = provider != nullptr ? provider->stream() : nullptr;
        if (stream != nullptr && !stream->isFinished())
            stream->cancel();
    }
}

ASyncIterator::ASyncIterator(ASyncManager& manager, MessageQueue* player)
    : m_manager(manager), m_player(player), m_next(nullptr) {
    m_manager.m_lock.enter();
    m_next = m_manager.m_head;
}

ASyncIterator::~ASyncIterator() {
    m_manager.m_lock.untrack();
    m_manager.m_lock.unlock();
}

NetworkASync* ASyncIterator::next() {
    while (NetworkASync* endpoint = m_next) {
        m_next = endpoint->m_next;
        if (m_player == nullptr || endpoint->player() == m_player)
            return endpoint;
    }
    return nullptr;
}
