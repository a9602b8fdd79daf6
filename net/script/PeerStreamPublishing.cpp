// Direct publishing to peers: a publisher's names, its subscribers' moves
// between its peerStreams and the connection's unconnectedPeerStreams, the
// statuses each side hears, and the copies of what the publisher sends.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "net/script/BoundNetStreamEngine.h"
#include "net/script/NetConnectionObject.h"
#include "net/script/NetStreamObject.h"
#include "net/script/ScriptNetConnection.h"
#include "net/stream/rtmp/TagRecordWriter.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/PlayerClassCheck.h"
#include "storage/amf/script/Amf0ScriptCodec.h"
#include "vm/core/AvmCore.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/objects/ObjectClass.h"
#include "vm/strings/StringText.h"

namespace PlayerScript {

namespace {

constexpr uint8_t kUserControl = 4;

BoundNetStreamEngine* engineOfValue(PlayerAvmCore* core, Nerith::TaggedValue value) {
    if (!isPlayerClassInstance(core, value, PlayerLibraryAbc::NetStream::kClassId))
        return nullptr;
    return static_cast<NetStreamObject*>(Nerith::scriptObjectOf(value))->scriptEngine();
}

std::vector<BoundNetStreamEngine*> enginesOf(Nerith::ArrayObject* list) {
    std::vector<BoundNetStreamEngine*> engines;
    for (uint32_t i = 0; list != nullptr && i < list->getLength(); i++)
        if (BoundNetStreamEngine* engine =
                engineOfValue(static_cast<PlayerAvmCore*>(list->core()), list->getIndexedProperty(i)))
            engines.push_back(engine);
    return engines;
}

bool listHolds(Nerith::ArrayObject* list, Nerith::ScriptInstance* object) {
    for (uint32_t i = 0; list != nullptr && i < list->getLength(); i++)
        if (list->getIndexedProperty(i) == object->toValue())
            return true;
    return false;
}

// Removes every entry of `object`; true when there was one.
bool takeOut(Nerith::ArrayObject* list, Nerith::ScriptInstance* object) {
    if (!listHolds(list, object))
        return false;
    std::vector<Nerith::TaggedValue> kept;
    for (uint32_t i = 0; i < list->getLength(); i++)
        if (list->getIndexedProperty(i) != object->toValue())
            kept.push_back(list->getIndexedProperty(i));
    list->setLength(0);
    list->push(kept.data(), uint32_t(kept.size()));
    return true;
}

void putIn(Nerith::ArrayObject* list, Nerith::ScriptInstance* object) {
    if (list == nullptr || listHolds(list, object))
        return;
    const Nerith::TaggedValue value = object->toValue();
    list->push(&value, 1);
}

std::string bareName(const std::string& name) {
    return !name.empty() && name[0] == '/' ? name.substr(1) : name;
}

std::string publishedText(const std::string& name) {
    return bareName(name) + " is now published.";
}

std::string unpublishedText(const std::string& name) {
    return bareName(name) + " is now unpublished.";
}

std::string withSlash(const std::string& name) {
    return !name.empty() && name[0] == '/' ? name : "/" + name;
}

std::string textOfValue(Nerith::TaggedValue value) {
    return Nerith::isStringValue(value) ? std::string(Nerith::UTF8Text(Nerith::stringOf(value)).c_str())
                                        : std::string();
}

}  // namespace

Nerith::ArrayObject* BoundNetStreamEngine::subscriberList() const {
    Nerith::ScriptInstance* list = m_object->get_peerStreams();
    return list != nullptr ? list->asArrayObject() : nullptr;
}

Nerith::ArrayObject* BoundNetStreamEngine::unconnectedList() const {
    ScriptNetConnection* connection = scriptConnection();
    NetConnectionObject* object = connection != nullptr ? connection->vmObject() : nullptr;
    return object != nullptr ? object->unconnectedPeerStreams() : nullptr;
}

std::vector<BoundNetStreamEngine*> BoundNetStreamEngine::directSubscribers() const {
    return enginesOf(subscriberList());
}

std::vector<BoundNetStreamEngine*> BoundNetStreamEngine::directPublishers() const {
    std::vector<BoundNetStreamEngine*> publishers;
    ScriptNetConnection* connection = scriptConnection();
    if (connection == nullptr)
        return publishers;
    for (NetStreamEngine* stream : connection->listedStreams()) {
        // A script connection lists only the script side's engines.
        auto* bound = static_cast<BoundNetStreamEngine*>(stream);
        if (bound->m_peerRole == kDirectPublisher)
            publishers.push_back(bound);
    }
    return publishers;
}

void BoundNetStreamEngine::sendPeerStatus(const char* level, const char* code, const std::string& description) {
    ScriptNetConnection* connection = scriptConnection();
    if (connection == nullptr)
        return;
    PlayerToplevel* toplevel = PlayerToplevel::of(m_object);
    Nerith::AvmCore* core = toplevel->core();
    Nerith::ScriptInstance* info = static_cast<Nerith::ObjectClass*>(toplevel->objectClass())->createEmptyObject();
    toplevel->setPublicProperty(info->toValue(), core->internCString("level"),
                                Nerith::stringValue(core->internStringUTF8(level)));
    toplevel->setPublicProperty(info->toValue(), core->internCString("code"),
                                Nerith::stringValue(core->internStringUTF8(code)));
    if (!description.empty())
        toplevel->setPublicProperty(info->toValue(), core->internCString("description"),
                                    Nerith::stringValue(core->internStringUTF8(description.c_str())));
    TagRecordWriter buffer;
    Amf0ScriptWriter writer(toplevel, buffer, false);
    writer.writeAmf0ScriptValue(Nerith::stringValue(core->internCString("onStatus")));
    writer.writeAmf0ScriptValue(core->doubleToValue(0));
    writer.writeAmf0ScriptValue(Nerith::kNullObjectValue);
    writer.writeAmf0ScriptValue(info->toValue());
    const bool amf3 = connection->streamObjectEncoding() > 2;
    // A publisher's own stream reaches every subscriber.
    if (m_peerRole == kDirectPublisher) {
        for (BoundNetStreamEngine* subscriber : enginesOf(subscriberList()))
            subscriber->sendCommandBody(buffer.data(), buffer.position(), amf3);
        return;
    }
    sendCommandBody(buffer.data(), buffer.position(), amf3);
}

void BoundNetStreamEngine::sendDataToPeer(uint8_t type, const uint8_t* body, int32_t length, uint32_t timestamp) {
    if (scriptConnection() == nullptr || length < 0)
        return;
    if (type == kDataAmf0)
        sendDataMessage(body, length, timestamp);
    else
        channel(kDataChannel).sendMessage(type, body, length, timestamp);
}

bool BoundNetStreamEngine::sendDataToPeers(const uint8_t* body, int32_t length) {
    const uint32_t now = uint32_t(publishClock());
    if (m_peerRole == kDirectPublisher) {
        if (m_publishedName.empty())
            return false;
        for (BoundNetStreamEngine* subscriber : enginesOf(subscriberList()))
            if (!subscriber->m_peerPaused)
                subscriber->sendDataToPeer(kDataAmf0, body, length, now);
        return true;
    }
    if (m_peerRole == kPeerSubscriber) {
        sendDataToPeer(kDataAmf0, body, length, now);
        return true;
    }
    return false;
}

void BoundNetStreamEngine::sendStreamBegin(const BoundNetStreamEngine& publisher) {
    setSampleAccess(publisher.audioSampleAccess(), publisher.videoSampleAccess());
    PlayerToplevel* toplevel = PlayerToplevel::of(m_object);
    Nerith::AvmCore* core = toplevel->core();
    TagRecordWriter access;
    Amf0ScriptWriter writer(toplevel, access, false);
    writer.writeAmf0ScriptValue(Nerith::stringValue(core->internCString("|RtmpSampleAccess")));
    writer.writeAmf0ScriptValue(Nerith::booleanValue(audioSampleAccess()));
    writer.writeAmf0ScriptValue(Nerith::booleanValue(videoSampleAccess()));
    sendDataToPeer(kDataAmf0, access.data(), access.position(), uint32_t(publishClock()));
    const uint32_t id = streamId();
    const uint8_t begin[6] = {0, 0, uint8_t(id >> 24), uint8_t(id >> 16), uint8_t(id >> 8), uint8_t(id)};
    sendDataToPeer(kUserControl, begin, int32_t(sizeof begin), uint32_t(connectionTime()));
}

bool BoundNetStreamEngine::askPeerConnect(BoundNetStreamEngine* subscriber) {
    PlayerToplevel* toplevel = PlayerToplevel::of(m_object);
    Nerith::AvmCore* core = toplevel->core();
    Nerith::TaggedValue answer = Nerith::kTrueValue;
    const bool ran = Nerith::tryCatch(
        core, Nerith::TryFrame::kReportUncaught,
        [&] {
            const Nerith::TaggedValue handler =
                toplevel->getPublicProperty(m_object->toValue(), core->internCString("onPeerConnect"));
            if (!Nerith::isObjectValue(handler) || Nerith::isNull(handler))
                return true;
            Nerith::TaggedValue argv[2] = {m_object->toValue(), subscriber->m_object->toValue()};
            answer = toplevel->callValue(handler, 1, argv);
            return true;
        },
        [&](Nerith::Exception*) { return false; });
    // A handler that threw admits nobody.
    return ran && answer != Nerith::kFalseValue;
}

void BoundNetStreamEngine::setReliableByScript(int kind, bool on) {
    setReliable(kind, on);
    m_reliableSetByScript[kind] = true;
    if (m_peerRole == kDirectPublisher)
        propagateSubscriberSettings(1 << kind);
}

void BoundNetStreamEngine::propagateSubscriberSettings(int mask) {
    for (BoundNetStreamEngine* subscriber : enginesOf(subscriberList()))
        for (int kind = kReliableAudio; kind <= kReliableData; kind++)
            if ((mask & (1 << kind)) != 0 && !subscriber->m_reliableSetByScript[kind])
                subscriber->setReliable(kind, isReliable(kind));
}

void BoundNetStreamEngine::publishToPeers(const std::vector<Nerith::TaggedValue>& values) {
    if (values.size() < 4)
        return;
    setTimeOrigin(publishSeconds());
    // publish(null) or publish(false) stops publishing.
    if (values[3] == Nerith::kFalseValue || Nerith::isNull(values[3])) {
        if (m_publishedName.empty())
            return;
        const std::string name = m_publishedName;
        bool notified = false;
        for (BoundNetStreamEngine* subscriber : enginesOf(subscriberList())) {
            if (subscriber->m_requestedName != name)
                continue;
            takeOut(subscriberList(), subscriber->m_object);
            putIn(unconnectedList(), subscriber->m_object);
            subscriber->sendPeerStatus("status", "NetStream.Play.UnpublishNotify", unpublishedText(name));
            notified = true;
        }
        if (notified)
            sendPeerStatus("status", "NetStream.Play.UnpublishNotify", unpublishedText(name));
        m_publishedName.clear();
        setPublishing(false);
        dispatchStatus("NetStream.Unpublish.Success", "status", unpublishedText(name).c_str());
        return;
    }
    const std::string given = textOfValue(values[3]);
    if (given.empty()) {
        dispatchStatus("NetStream.Publish.BadName", "error", nullptr);
        return;
    }
    const std::string name = withSlash(given);
    for (BoundNetStreamEngine* other : directPublishers()) {
        if (other == this || other->m_publishedName != name)
            continue;
        other->dispatchStatus("NetStream.Unpublish.Success", "status", unpublishedText(name).c_str());
        other->closeToPeers();
        other->close(false);
    }
    const std::string old = m_publishedName;
    if (!old.empty())
        dispatchStatus("NetStream.Unpublish.Success", "status", unpublishedText(old).c_str());
    m_publishedName = name;
    // The camera and the microphone feed the subscribers from now on.
    setPublishing(true);
    for (BoundNetStreamEngine* subscriber : enginesOf(subscriberList())) {
        subscriber->sendPeerStatus("status", "NetStream.Play.UnpublishNotify", unpublishedText(old));
        takeOut(subscriberList(), subscriber->m_object);
        putIn(unconnectedList(), subscriber->m_object);
    }
    bool accepted = false;
    for (BoundNetStreamEngine* subscriber : enginesOf(unconnectedList())) {
        if (subscriber->m_requestedName != name)
            continue;
        if (!askPeerConnect(subscriber)) {
            subscriber->sendPeerStatus("error", "NetStream.Play.Failed", {});
            continue;
        }
        takeOut(unconnectedList(), subscriber->m_object);
        putIn(subscriberList(), subscriber->m_object);
        subscriber->setTimeOrigin(subscriber->timeOrigin() + publishSeconds() - subscriber->m_savedClock);
        propagateSubscriberSettings(kAllSettings);
        subscriber->sendStreamBegin(*this);
        subscriber->sendPeerStatus("status", "NetStream.Play.PublishNotify", publishedText(name));
        accepted = true;
    }
    if (accepted)
        sendPeerStatus("status", "NetStream.Play.PublishNotify", publishedText(name));
    dispatchStatus("NetStream.Publish.Start", "status", publishedText(name).c_str());
}

void BoundNetStreamEngine::closeToPeers() {
    if (m_peerRole == kDirectPublisher && !m_publishedName.empty()) {
        const std::string text = unpublishedText(m_publishedName);
        sendPeerStatus("status", "NetStream.Play.UnpublishNotify", text);
        dispatchStatus("NetStream.Unpublish.Success", "status", text.c_str());
        m_publishedName.clear();
        setPublishing(false);
        for (BoundNetStreamEngine* subscriber : enginesOf(subscriberList())) {
            subscriber->m_savedClock = publishSeconds();
            takeOut(subscriberList(), subscriber->m_object);
            putIn(unconnectedList(), subscriber->m_object);
        }
    }
    if (m_peerRole == kPeerSubscriber)
        dispatchStatus("NetStream.Play.Stop", "status", nullptr);
}

bool BoundNetStreamEngine::receivePeerCommand(const std::string& name, Nerith::ArrayObject* values) {
    if (m_peerRole != kPeerSubscriber)
        return false;
    if (name == "play") {
        peerPlay(values);
        return true;
    }
    if (name == "closeStream") {
        leavePublisher();
        return true;
    }
    if (name == "receiveAudio" || name == "receiveVideo") {
        peerReceive(name == "receiveAudio", values);
        return true;
    }
    if (name == "pause" || name == "pauseRaw") {
        peerPause(values);
        return true;
    }
    return false;
}

void BoundNetStreamEngine::peerPlay(Nerith::ArrayObject* values) {
    Nerith::AvmCore* core = PlayerToplevel::of(m_object)->core();
    const uint32_t count = values->getLength();
    auto numberIs = [&](uint32_t index, std::initializer_list<double> allowed) {
        const Nerith::TaggedValue value = values->getIndexedProperty(index);
        if (!Nerith::isNumberValue(value))
            return false;
        const double number = core->valueToNumber(value);
        return std::find(allowed.begin(), allowed.end(), number) != allowed.end();
    };
    const bool wellFormed =
        count >= 4 && count <= 7 && (count < 5 || numberIs(4, {-2, -1})) && (count < 6 || numberIs(5, {-1}));
    if (!wellFormed) {
        sendPeerStatus("error", "NetConnection.Call.BadValue", {});
        return;
    }
    const Nerith::TaggedValue nameValue = values->getIndexedProperty(3);
    if (nameValue == Nerith::kFalseValue || (Nerith::isStringValue(nameValue) && textOfValue(nameValue).empty())) {
        stopPeerPlay();
        return;
    }
    if (!Nerith::isStringValue(nameValue))
        return;
    m_requestedName = withSlash(textOfValue(nameValue));
    const std::string bare = bareName(m_requestedName);
    for (BoundNetStreamEngine* publisher : directPublishers()) {
        setTimeOrigin(publisher->publishSeconds());
        m_savedClock = timeOrigin();
        if (publisher->m_publishedName != m_requestedName)
            continue;
        if (!publisher->askPeerConnect(this)) {
            sendPeerStatus("error", "NetStream.Play.Failed", {});
            continue;
        }
        leavePublisher();
        m_requestedName = withSlash(bare);
        takeOut(unconnectedList(), m_object);
        putIn(publisher->subscriberList(), m_object);
        publisher->propagateSubscriberSettings(kAllSettings);
        sendStreamBegin(*publisher);
        const std::string reset = "Playing and resetting " + bare;
        const std::string start = "Started playing " + bare;
        sendPeerStatus("status", "NetStream.Play.Reset", reset);
        publisher->dispatchStatus("NetStream.Play.Reset", "status", reset.c_str());
        sendPeerStatus("status", "NetStream.Play.Start", start);
        publisher->dispatchStatus("NetStream.Play.Start", "status", start.c_str());
        return;
    }
}

void BoundNetStreamEngine::leavePublisher() {
    for (BoundNetStreamEngine* publisher : directPublishers()) {
        if (!takeOut(publisher->subscriberList(), m_object))
            continue;
        m_requestedName.clear();
        m_savedClock = publisher->publishSeconds();
        putIn(unconnectedList(), m_object);
        return;
    }
}

void BoundNetStreamEngine::stopPeerPlay() {
    for (BoundNetStreamEngine* publisher : directPublishers()) {
        if (!takeOut(publisher->subscriberList(), m_object))
            continue;
        const std::string text = "Stopped playing " + bareName(publisher->m_publishedName);
        m_requestedName.clear();
        putIn(unconnectedList(), m_object);
        dispatchStatus("NetStream.Play.Stop", "status", text.c_str());
        publisher->dispatchStatus("NetStream.Play.Stop", "status", text.c_str());
        return;
    }
}

}  // namespace PlayerScript
