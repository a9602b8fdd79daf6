// A NetStream within a group: it publishes its messages as a multicast
// stream of the group under a name and plays the stream of a name, through
// the connection's RTMFP engine; the server hears nothing of it.
#include <string>
#include <vector>

#include "net/p2p/connection/RtmfpConnection.h"
#include "net/script/BoundNetStreamEngine.h"
#include "net/script/ScriptNetConnection.h"
#include "net/stream/connection/NetConnectionIO.h"
#include "vm/strings/StringText.h"

namespace PlayerScript {

namespace {

constexpr uint8_t kGroupDataMessage = 18;

std::string groupStreamName(Nerith::TaggedValue value) {
    return Nerith::isStringValue(value) ? std::string(Nerith::UTF8Text(Nerith::stringOf(value)).c_str())
                                        : std::string();
}

}  // namespace

RtmfpConnection* BoundNetStreamEngine::rtmfp() const {
    ScriptNetConnection* connection = scriptConnection();
    NetConnectionIO* io = connection != nullptr ? connection->io() : nullptr;
    return io != nullptr ? io->rtmfp() : nullptr;
}

bool BoundNetStreamEngine::fillMulticastInfo(P2PGroupHandle::MulticastInfo* out) const {
    RtmfpConnection* engine = rtmfp();
    return engine != nullptr && engine->getMulticastStatistics(streamId(), out);
}

void BoundNetStreamEngine::publishToGroup(const std::vector<Nerith::TaggedValue>& values) {
    if (values.size() < 4)
        return;
    RtmfpConnection* engine = rtmfp();
    if (values[3] == Nerith::kFalseValue || Nerith::isNull(values[3])) {
        if (m_publishedName.empty())
            return;
        const std::string bare = m_publishedName.substr(1);
        if (engine != nullptr)
            engine->unpublishFromGroup(streamId());
        m_publishedName.clear();
        dispatchStatus("NetStream.Unpublish.Success", "status", (bare + " is now unpublished.").c_str());
        return;
    }
    const std::string name = groupStreamName(values[3]);
    if (name.empty() || engine == nullptr || engine->publishToGroup(streamId(), name) != 0) {
        dispatchStatus("NetStream.Publish.BadName", "error", nullptr);
        return;
    }
    // The slash goes before the name even when it starts with one.
    m_publishedName = "/" + name;
    dispatchStatus("NetStream.Publish.Start", "status", (name + " is now published.").c_str());
}

void BoundNetStreamEngine::playFromGroup(const std::vector<Nerith::TaggedValue>& values) {
    if (values.size() < 4)
        return;
    RtmfpConnection* engine = rtmfp();
    if (values[3] == Nerith::kFalseValue) {
        if (engine != nullptr)
            engine->playFromGroup(streamId(), nullptr);
        return;
    }
    const std::string name = groupStreamName(values[3]);
    if (!Nerith::isStringValue(values[3]) || engine == nullptr || engine->playFromGroup(streamId(), &name) != 0) {
        dispatchStatus("NetStream.Play.Failed", "error", nullptr);
        return;
    }
    m_requestedName = name;
    dispatchStatus("NetStream.Play.Reset", "status", ("Playing and resetting " + name).c_str());
    noteServerStatus("NetStream.Play.Start", &name);
    dispatchStatus("NetStream.Play.Start", "status", ("Started playing " + name).c_str());
}

bool BoundNetStreamEngine::sendDataToGroup(const uint8_t* body, int32_t length) {
    if (m_publishedName.empty() || length < 0)
        return false;
    sendDataToPeer(kGroupDataMessage, body, length, uint32_t(publishClock()));
    return true;
}

void BoundNetStreamEngine::leaveGroup() {
    m_publishedName.clear();
    if (RtmfpConnection* engine = rtmfp())
        engine->closeStreamFlows(streamId());
}

}  // namespace PlayerScript
