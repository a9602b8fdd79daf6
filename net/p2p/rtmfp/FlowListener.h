// FlowListener: how a flow reports to whoever uses it, and how the
// instance reports to its delegate (the default listener of every flow,
// which also hears hellos meant for other endpoints). Every operation does
// nothing by default.
#pragma once

#include <cstdint>

class RtmfpAddress;
class RecvFlow;
class SendFlow;

class FlowListener {
public:
    virtual ~FlowListener() = default;
    // A new receive flow: accept it (RecvFlow::accept) or it is refused.
    virtual void onIncomingFlow(RecvFlow* flow) { (void)flow; }
    virtual void onMessage(RecvFlow* flow, void* context, const uint8_t* data, uint32_t length, uint64_t firstSeq,
                           uint32_t fragmentCount) {
        (void)flow, (void)context, (void)data, (void)length, (void)firstSeq, (void)fragmentCount;
    }
    // flag 0: the far end finished the flow; 1: the session closed it.
    virtual void onRecvFlowClosed(RecvFlow* flow, void* context, int flag) { (void)flow, (void)context, (void)flag; }
    // True while the listener wants to be called again.
    virtual bool onWritable(SendFlow* flow, void* context) {
        (void)flow, (void)context;
        return false;
    }
    // code 0: a normal end; else the far end's exception code.
    virtual void onSendFlowClosed(SendFlow* flow, void* context, uint64_t code) {
        (void)flow, (void)context, (void)code;
    }
    virtual void onForeignHello(const uint8_t* discriminator, uint32_t discriminatorLength, const uint8_t* tag,
                                uint32_t tagLength, const RtmfpAddress& address, int interfaceIndex) {
        (void)discriminator, (void)discriminatorLength, (void)tag, (void)tagLength, (void)address,
            (void)interfaceIndex;
    }
    virtual void onUnknownTag(const uint8_t* tag, uint32_t tagLength, const RtmfpAddress& address) {
        (void)tag, (void)tagLength, (void)address;
    }
    // The session's far address changed.
    virtual void onRecvFlowNotice(RecvFlow* flow, void* context) { (void)flow, (void)context; }
    virtual void onSendFlowNotice(SendFlow* flow, void* context) { (void)flow, (void)context; }
};
