// MediaManager and MediaManagerOperation: how camera-roll requests of
// script reach the device. The manager (one per player, owned by the
// CameraRoll class object) makes one operation per request; the operation
// does the request and turns its outcome into one message on the player's
// queue, whose delivery calls the script class's callback (or, for a picked
// picture, dispatches "select" with an in-memory promise). The operation
// holds its script object alive until then.
//
// Device objects that still report into an operation (the album save's
// completion target, the picker's controller) hold it through an
// OperationLink and keep its endpoint from being released while they live;
// the first message delivered closes the endpoint and later ones are
// dropped, so script sees one outcome per request. Everything runs on the
// main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "memory/GCRoot.h"
#include "memory/RCMember.h"
#include "player/util/NetworkASync.h"

class Canvas;
class CorePlayer;
class MediaManagerOperation;
class PlatformMediaBuffer;

namespace PlayerScript {
class EventDispatcherObject;
}

struct SRECT;

// What a device object knows of its operation: cleared once the operation
// no longer wants to hear (it was stopped with its player).
struct OperationLink {
    MediaManagerOperation* operation = nullptr;
};

class MediaManager {
public:
    explicit MediaManager(CorePlayer* player) : m_player(player) {}
    virtual ~MediaManager() = default;
    MediaManager(const MediaManager&) = delete;
    MediaManager& operator=(const MediaManager&) = delete;

    CorePlayer* player() const { return m_player; }
    // A new operation of the player: no script object, no callbacks.
    virtual MediaManagerOperation* createOperation();
    virtual bool supportsAddBitmapData() const { return true; }
    virtual bool supportsBrowseForImage() const { return true; }

private:
    CorePlayer* m_player;
};

class MediaManagerOperation : public TXgc::GCRoot, public NetworkASync {
public:
    using CompletionCallback = void (*)(PlayerScript::EventDispatcherObject* target, int32_t errorId);
    using BrowseCallback = void (*)(PlayerScript::EventDispatcherObject* target, int32_t errorId, bool isFile,
                                    const std::string& uri, const std::string& mediaType,
                                    const std::string& relativePath);

    explicit MediaManagerOperation(CorePlayer* player);

    void setCompletionCallback(PlayerScript::EventDispatcherObject* target, CompletionCallback callback);
    void setBrowseCallback(PlayerScript::EventDispatcherObject* target, BrowseCallback callback);

    // The requests: this base class does none of them and reports 2037.
    virtual void addBitmapData(Canvas* canvas);
    virtual void browseForImage();
    // Width and height in points; the origin in stage pixels.
    virtual void browseForImageWithOptions(double width, double height, const SRECT& origin);

    // ---- Outcomes (from device objects) ----
    void postStatus(int32_t errorId);
    // A cancel is error 0 with no file.
    void postBrowse(int32_t errorId, bool isFile, std::string uri, std::string mediaType, std::string relativePath);
    void postBuffer(std::unique_ptr<PlatformMediaBuffer> buffer, std::string mediaType);

    // ---- Delivery ----
    void deliverStatus(int32_t errorId);
    void deliverBrowse(int32_t errorId, bool isFile, const std::string& uri, const std::string& mediaType,
                       const std::string& relativePath);
    void deliverBuffer(std::unique_ptr<PlatformMediaBuffer> buffer, const std::string& mediaType);

    // While a device object holds the operation it may not be released.
    void setHeld(bool held) { setIdle(!held); }
    const std::shared_ptr<OperationLink>& link() const { return m_link; }
    // The player stops: device objects lose the operation, which may go.
    void requestStop() override;

protected:
    ~MediaManagerOperation() override;
    CorePlayer* operationPlayer() const { return m_player; }

private:
    CorePlayer* m_player;
    TXgc::RCMember<PlayerScript::EventDispatcherObject> m_scriptObject;
    CompletionCallback m_completionCallback = nullptr;
    BrowseCallback m_browseCallback = nullptr;
    std::shared_ptr<OperationLink> m_link;
};
