// GroupDelegate: what a joined group tells the application. Every
// operation does nothing by default, so a group works without one.
#pragma once

#include <cstdint>
#include <string>

class Group;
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
    // Whether the post goes on to the neighbours.
    virtual bool onPostReceived(Group* group, void* context, const uint8_t* data, uint32_t length) {
        (void)group, (void)context, (void)data;
        return length < 16385;
    }
};
