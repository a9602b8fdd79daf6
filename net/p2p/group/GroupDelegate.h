// GroupDelegate: what a joined group tells the application. Every
// operation does nothing by default, so a group works without one.
#pragma once

#include <cstdint>
#include <string>

class Group;
class MulticastStream;
class P2PRingId;

class GroupDelegate {
public:
    virtual ~GroupDelegate() = default;
    virtual void onClosed(Group* group, void* context) { (void)group, (void)context; }
    // peerId: the neighbour's endpoint discriminator, which its session
    // proved with its certificate.
    virtual void onNeighborConnected(Group* group, void* context, const P2PRingId& groupAddress,
                                     const std::string& peerId) {
        (void)group, (void)context, (void)groupAddress, (void)peerId;
    }
    virtual void onNeighborDisconnected(Group* group, void* context, const P2PRingId& groupAddress,
                                        const std::string& peerId) {
        (void)group, (void)context, (void)groupAddress, (void)peerId;
    }
    virtual void onCoverageChanged(Group* group, void* context) { (void)group, (void)context; }
    virtual void onRoutedMessage(Group* group, void* context, const P2PRingId& fromAddress, bool fromLocal,
                                 const uint8_t* data, uint32_t length) {
        (void)group, (void)context, (void)fromAddress, (void)fromLocal, (void)data, (void)length;
    }
    // Whether the index may be requested now; false takes it out of the
    // wanted set.
    virtual bool onFetchSend(Group* group, void* context, uint64_t index) {
        (void)group, (void)context, (void)index;
        return true;
    }
    virtual void onFetchFailed(Group* group, void* context, uint64_t index) { (void)group, (void)context, (void)index; }
    // Answered later with the group's answerRequest or denyRequest; the
    // default denies at once.
    virtual void onObjectRequest(Group* group, void* context, uint64_t index, uint32_t requestId);
    // Whether the object is taken; false wants it again.
    virtual bool onObjectReceived(Group* group, void* context, uint64_t index, const uint8_t* data,
                                  uint32_t length) {
        (void)group, (void)context, (void)index, (void)data, (void)length;
        return true;
    }
    // A stream another member publishes; the default stops it (its
    // partners close) and drops it 900 s later.
    virtual void onStreamAdded(Group* group, void* context, MulticastStream* stream);
    // A played stream's whole message (listener: what play was given).
    virtual void onStreamMessage(Group* group, void* listener, uint64_t firstSeq, uint32_t fragments,
                                 const uint8_t* data, uint32_t length) {
        (void)group, (void)listener, (void)firstSeq, (void)fragments, (void)data, (void)length;
    }
    virtual void onStreamUnpublished(Group* group, void* listener) { (void)group, (void)listener; }
    virtual void onStreamFragment(Group* group, void* streamContext, uint64_t seq) {
        (void)group, (void)streamContext, (void)seq;
    }
    // A fragment the partners did not bring in time, told only for a stream
    // with a fetch margin and a context.
    virtual void onStreamFragmentLost(Group* group, void* streamContext, uint64_t seq) {
        (void)group, (void)streamContext, (void)seq;
    }
    // Whether the post goes on to the neighbours.
    virtual bool onPostReceived(Group* group, void* context, const uint8_t* data, uint32_t length) {
        (void)group, (void)context, (void)data;
        return length < 16385;
    }
};
