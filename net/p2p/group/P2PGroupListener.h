// P2PGroupListener: what a group handle tells its owner (the glue object
// of a NetGroup or a groupspec NetStream), one operation per group event.
// Every operation does nothing by default.
#pragma once

#include <cstdint>

class P2PGroupHandle;

class P2PGroupListener {
public:
    virtual ~P2PGroupListener() = default;
    virtual void onNeighborConnect(P2PGroupHandle* handle, void* owner, const char* groupAddress,
                                   const char* peerId) {
        (void)handle, (void)owner, (void)groupAddress, (void)peerId;
    }
    virtual void onNeighborDisconnect(P2PGroupHandle* handle, void* owner, const char* groupAddress,
                                      const char* peerId) {
        (void)handle, (void)owner, (void)groupAddress, (void)peerId;
    }
    virtual void onLocalCoverage(P2PGroupHandle* handle, void* owner) { (void)handle, (void)owner; }
    // The multicast streams: a name first published in the group, its last
    // stream gone; and, for a handle playing a stream, its start, each
    // whole message (with its first fragment number and fragment count)
    // and each new fragment.
    virtual void onStreamPublished(P2PGroupHandle* handle, void* owner, const char* name) {
        (void)handle, (void)owner, (void)name;
    }
    virtual void onStreamUnpublished(P2PGroupHandle* handle, void* owner, const char* name) {
        (void)handle, (void)owner, (void)name;
    }
    virtual void onStreamData(P2PGroupHandle* handle, void* owner, const uint8_t* data, uint32_t length,
                              uint64_t firstFragment, uint32_t fragments) {
        (void)handle, (void)owner, (void)data, (void)length, (void)firstFragment, (void)fragments;
    }
    virtual void onStreamStart(P2PGroupHandle* handle, void* owner) { (void)handle, (void)owner; }
    virtual void onStreamEvent(P2PGroupHandle* handle, void* owner, uint64_t fragment) {
        (void)handle, (void)owner, (void)fragment;
    }
    virtual void onPosting(P2PGroupHandle* handle, void* owner, const uint8_t* data, uint32_t length) {
        (void)handle, (void)owner, (void)data, (void)length;
    }
    virtual void onSendTo(P2PGroupHandle* handle, void* owner, const char* fromAddress, bool fromLocal,
                          const uint8_t* data, uint32_t length) {
        (void)handle, (void)owner, (void)fromAddress, (void)fromLocal, (void)data, (void)length;
    }
    virtual void onFetchSendNotify(P2PGroupHandle* handle, void* owner, uint64_t index) {
        (void)handle, (void)owner, (void)index;
    }
    virtual void onFetchFailed(P2PGroupHandle* handle, void* owner, uint64_t index) {
        (void)handle, (void)owner, (void)index;
    }
    virtual void onReplicationRequest(P2PGroupHandle* handle, void* owner, uint64_t index, uint32_t requestId) {
        (void)handle, (void)owner, (void)index, (void)requestId;
    }
    virtual void onFetchResult(P2PGroupHandle* handle, void* owner, uint64_t index, const uint8_t* data,
                               uint32_t length) {
        (void)handle, (void)owner, (void)index, (void)data, (void)length;
    }
};
