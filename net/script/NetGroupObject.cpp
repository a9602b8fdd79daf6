#include "net/script/NetGroupObject.h"

#include <cmath>
#include <string>

#include "PlayerLibraryConstants.h"
#include "net/p2p/support/P2PSha256.h"
#include "net/script/NetConnectionObject.h"
#include "net/script/NetGroupBinding.h"
#include "net/script/NetGroupCommands.h"
#include "net/script/ScriptNetConnection.h"
#include "player/script/PlayerToplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/data/ByteArray.h"
#include "vm/library/data/amf/Amf3CoreCodec.h"
#include "vm/library/objects/ObjectClass.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/StringText.h"

namespace PlayerScript {

namespace {

namespace GroupCommand = PlayerScript::NetGroupCommand;

std::string digestText(const std::vector<uint8_t>& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    uint8_t digest[P2PSha256::kDigestSize];
    P2PSha256::digest(bytes.data(), bytes.size(), digest);
    std::string text;
    for (uint8_t byte : digest) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

// Truncating; below 0 (and NaN) gives 0, past the top the top.
uint64_t objectIndex(double number) {
    if (!(number > 0))
        return 0;
    if (number >= 18446744073709551616.0)
        return UINT64_MAX;
    return uint64_t(number);
}

bool isTextOrNull(Nerith::TaggedValue value) {
    return Nerith::isStringValue(value) || Nerith::isNull(value);
}

}  // namespace

NetGroupClass::NetGroupClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<NetGroupObject>) {
    setPrototype(static_cast<Nerith::ObjectClass*>(toplevel()->objectClass())->createEmptyObject());
}

Nerith::ClassClosure* NetGroupClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<NetGroupClass>(classTable);
}

NetGroupObject::NetGroupObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate)
    : BoundEventDispatcherObject(vtable, delegate) {
    recordCreationStack();
}

NetGroupObject::~NetGroupObject() = default;

bool NetGroupObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = BoundEventDispatcherObject::traceExact(gc, cursor);
    if (cursor == 0)
        m_commands.trace(gc);
    return more;
}

void NetGroupObject::ctor(Nerith::ScriptInstance* connection, Nerith::String* groupspec) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    NetConnectionObject* netConnection = NetConnectionObject::connectedOrThrow(connection, this);
    if (!netConnection->isPeerToPeer())
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, kErrorNetConnectionFailed,
                                          {toplevel->errorArg(Nerith::UTF8Text(groupspec).c_str())});
    ScriptNetConnection* engine = netConnection->engine();
    if (engine == nullptr)
        return;
    m_binding = std::make_unique<NetGroupBinding>(engine, this,
                                                  groupspec != nullptr ? Nerith::UTF8Text(groupspec).c_str() : "");
    // The peer-to-peer permission query never refuses here.
    m_binding->join(groupspec != nullptr);
}

NetConnectionObject* NetGroupObject::connectionOrThrow() {
    ScriptNetConnection* engine = m_binding->connection();
    NetConnectionObject* connection = engine != nullptr ? engine->vmObject() : nullptr;
    if (connection == nullptr)
        return nullptr;
    if (!connection->get_connected())
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError,
                                                          kErrorNetConnectionNotConnected, {});
    return connection;
}

Nerith::TaggedValue NetGroupObject::invoke(uint32_t code, Nerith::TaggedValue* args, uint32_t argc) {
    if (m_binding == nullptr)
        return m_commands.issue(toplevel(), code, args, argc);
    return runCommand(code, args, argc);
}

std::vector<uint8_t> NetGroupObject::writeMessage(Nerith::TaggedValue value) {
    Nerith::ByteArray bytes(toplevel());
    Nerith::writeCoreObject(toplevel(), &bytes, value);
    return std::vector<uint8_t>(bytes.bytes(), bytes.bytes() + bytes.length());
}

Nerith::TaggedValue NetGroupObject::readMessage(const std::vector<uint8_t>& bytes) {
    Nerith::ByteArray source(toplevel());
    if (!bytes.empty())
        source.write(bytes.data(), uint32_t(bytes.size()));
    source.setPosition(0);
    return Nerith::tryCatch(
        core(), Nerith::TryFrame::kCatchAll, [&] { return Nerith::readCoreObject(toplevel(), &source); },
        [](Nerith::Exception*) { return Nerith::kUndefinedValue; });
}

Nerith::TaggedValue NetGroupObject::runCommand(uint32_t code, Nerith::TaggedValue* args, uint32_t argc) {
    NetGroupBinding* binding = m_binding.get();
    if (code == GroupCommand::kClose) {
        binding->requestClose();
        return Nerith::kUndefinedValue;
    }
    // A closed group answers as one without a handle.
    connectionOrThrow();
    PlayerAvmCore* vm = playerCore();
    const auto text = [&](const std::string& value) {
        return Nerith::stringValue(vm->internStringUTF8(value.c_str()));
    };
    const auto utf8 = [&](Nerith::TaggedValue value) { return std::string(Nerith::UTF8Text(Nerith::stringOf(value)).c_str()); };
    switch (code) {
        case GroupCommand::kPost: {
            if (argc < 1)
                return Nerith::kUndefinedValue;
            const std::vector<uint8_t> bytes = writeMessage(args[0]);
            return binding->post(bytes) ? text(digestText(bytes)) : Nerith::kNullObjectValue;
        }
        case GroupCommand::kSendToNearest: {
            if (argc < 4 || !isTextOrNull(args[1]) || !isTextOrNull(args[2]) || !isTextOrNull(args[3]))
                return Nerith::kUndefinedValue;
            std::string texts[3];
            const std::string* given[3] = {};
            for (int i = 0; i < 3; i++)
                if (Nerith::isStringValue(args[i + 1])) {
                    texts[i] = utf8(args[i + 1]);
                    given[i] = &texts[i];
                }
            return text(binding->sendToNearest(writeMessage(args[0]), given[0], given[1], given[2]));
        }
        case GroupCommand::kSendToNeighbor: {
            if (argc < 2 || !isTextOrNull(args[1]))
                return Nerith::kUndefinedValue;
            const std::string mode = Nerith::isStringValue(args[1]) ? utf8(args[1]) : std::string();
            return text(binding->sendToNeighbor(writeMessage(args[0]), Nerith::isStringValue(args[1]) ? &mode : nullptr));
        }
        case GroupCommand::kGetReceiveMode:
            return text(binding->receiveMode());
        case GroupCommand::kSetReceiveMode:
            if (argc >= 1 && Nerith::isStringValue(args[0]))
                binding->setReceiveMode(utf8(args[0]));
            return Nerith::kUndefinedValue;
        case GroupCommand::kGetEstimatedMemberCount:
            return vm->doubleToValue(binding->estimatedMemberCount());
        case GroupCommand::kGetNeighborCount:
            return vm->doubleToValue(binding->neighborCount());
        case GroupCommand::kGetLocalCoverageFrom:
            return text(binding->localCoverageFrom());
        case GroupCommand::kGetLocalCoverageTo:
            return text(binding->localCoverageTo());
        case GroupCommand::kGetReplicationStrategy:
            return text(binding->replicationStrategy());
        case GroupCommand::kSetReplicationStrategy:
            if (argc >= 1 && Nerith::isStringValue(args[0]))
                binding->setReplicationStrategy(utf8(args[0]));
            return Nerith::kUndefinedValue;
        case GroupCommand::kUpdateHaveBlocks:
        case GroupCommand::kUpdateWantBlocks: {
            if (argc < 3 || !Nerith::isBooleanValue(args[0]) || !Nerith::isNumberValue(args[1]) || !Nerith::isNumberValue(args[2]))
                return Nerith::kUndefinedValue;
            const uint64_t start = objectIndex(vm->valueToNumber(args[1]));
            const uint64_t end = objectIndex(vm->valueToNumber(args[2]));
            const bool add = args[0] == Nerith::kTrueValue;
            if (code == GroupCommand::kUpdateHaveBlocks)
                binding->updateHaveRange(start, end, add);
            else
                binding->updateWantRange(start, end, add);
            return Nerith::kUndefinedValue;
        }
        case GroupCommand::kWriteRequestedBlock:
            if (argc >= 2 && Nerith::isIntegerValue(args[0]))
                binding->writeRequested(uint32_t(vm->valueToInt32(args[0])), writeMessage(args[1]));
            return Nerith::kUndefinedValue;
        case GroupCommand::kDenyRequestedBlock:
            if (argc >= 1 && Nerith::isIntegerValue(args[0]))
                binding->denyRequested(uint32_t(vm->valueToInt32(args[0])));
            return Nerith::kUndefinedValue;
        case GroupCommand::kAddNeighbor:
        case GroupCommand::kAddMemberHint:
            // A member hint reaches the same operation unpinned: the true
            // hint is not reachable from here.
            if (argc < 1 || !Nerith::isStringValue(args[0]))
                return Nerith::kFalseValue;
            return Nerith::booleanValue(binding->addPeer(utf8(args[0]), false));
        default:
            return Nerith::kUndefinedValue;
    }
}

Nerith::ScriptInstance* NetGroupObject::get_info() {
    NetGroupBinding::Rates rates;
    if (m_binding != nullptr)
        rates = m_binding->rates();
    PlayerAvmCore* vm = playerCore();
    Nerith::ClassClosure* infoClass = PlayerToplevel::of(this)->playerClass(PlayerLibraryAbc::NetGroupInfo::kClassId);
    // The receiver first, then the constructor's eight arguments.
    Nerith::TaggedValue argv[] = {
        infoClass->toValue(),
        vm->doubleToValue(rates.postingSendData),   vm->doubleToValue(rates.postingSendControl),
        vm->doubleToValue(rates.postingReceiveData), vm->doubleToValue(rates.postingReceiveControl),
        vm->doubleToValue(rates.routingSend),       vm->doubleToValue(rates.routingReceive),
        vm->doubleToValue(rates.replicationSend),   vm->doubleToValue(rates.replicationReceive),
    };
    return Nerith::scriptObjectOf(infoClass->construct(8, argv));
}

Nerith::String* NetGroupObject::convertPeerIDToGroupAddress(Nerith::String* peerID) {
    std::string address;
    if (m_binding != nullptr && connectionOrThrow() != nullptr && peerID != nullptr)
        address = m_binding->convertPeerIdToGroupAddress(Nerith::UTF8Text(peerID).c_str());
    return core()->internStringUTF8(address.c_str());
}

Nerith::String* NetGroupObject::get_localCoverageFrom() {
    std::string address;
    if (m_binding != nullptr && connectionOrThrow() != nullptr)
        address = m_binding->localCoverageFrom();
    return core()->internStringUTF8(address.c_str());
}

Nerith::String* NetGroupObject::get_localCoverageTo() {
    std::string address;
    if (m_binding != nullptr && connectionOrThrow() != nullptr)
        address = m_binding->localCoverageTo();
    return core()->internStringUTF8(address.c_str());
}

}  // namespace PlayerScript
