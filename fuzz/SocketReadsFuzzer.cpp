// libFuzzer target for zarvo.net.Socket's reads over bytes that arrive in
// random splits: a Socket takes one end of a connected pair, and the input
// is an op stream. Each op byte either sends the next 1 to 64 input bytes
// from the other end and polls the connections as the shell's timers do,
// or runs one read (integers, floats, texts in UTF-8 or a named character
// set, AMF objects, bytes into a ByteArray) with a length from the next
// byte. A script error (EOFError 2030 for a read past what arrived, a bad
// AMF value) is the expected end of a bad read; anything else (a crash, a
// sanitizer report, an abort, a hang) is a finding. One player with its
// script core serves every input.
//
// Some 35 inputs a second: every input leaves its socket's channel, endpoint
// and received bytes until the Socket's finalizer runs, so libFuzzer checks for
// leaks after nearly every input (seven tenths of the run), and the player's
// list of endpoints, closed ones kept too, grows for every poll to walk; a
// collection instead costs as much.
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "CoreLibraryConstants.h"
#include "PlayerLibraryConstants.h"
#include "SharedScriptPlayer.h"
#include "content/ScriptPlayer.h"
#include "net/script/SocketObject.h"
#include "net/socket/SocketConnection.h"
#include "platform/ios/player/CTPlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerToplevel.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/exec/TryFrame.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/VmString.h"

namespace {

scriptfuzz::SharedScriptPlayer* g_socketReadsShared = nullptr;

// Runs one read; a script error ends only that read.
template <class Read>
void tryRead(PlayerScript::PlayerAvmCore* core, Read&& read) {
    Nerith::tryCatch(core, Nerith::TryFrame::kCatchAll, read, [](Nerith::Exception*) {});
}

void readInput(scriptfuzz::SharedScriptPlayer& shared, const uint8_t* data, size_t size) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return;
    PlayerScript::PlayerAvmCore* core = shared.core;
    PlayerScript::PlayerToplevel* toplevel = shared.toplevel;
    PlayerScript::PlayerCodeContext* context = PlayerScript::PlayerCodeContext::create(
        core, shared.content->domainEnv(), 14, shared.content, shared.content->securityContext());
    Nerith::CallFrameScope scope(core, context);
    auto* socket = static_cast<PlayerScript::SocketObject*>(
        toplevel->playerClass(PlayerScript::PlayerLibraryAbc::Socket::kClassId)->constructNoArguments());
    socket->attachAccepted(ends[0]);
    Nerith::ScriptInstance* bytes = static_cast<Nerith::ScriptInstance*>(
        toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId)->constructNoArguments());
    Nerith::String* utf8 = core->internCString("utf-8");
    Nerith::String* latin = core->internCString("iso-8859-1");
    size_t at = 0;
    while (at < size) {
        const uint8_t op = data[at++];
        const uint32_t length = at < size ? data[at] : 0;
        switch (op % 16) {
            case 0:
            case 1:
            case 2: {
                // The next bytes arrive, in one send.
                const size_t count = std::min<size_t>(size - at, size_t(op >> 4) * 4 + 1);
                if (count > 0 && ::send(ends[1], data + at, count, MSG_NOSIGNAL) < 0)
                    std::abort();
                at += count;
                pollSocketConnections(shared.player);
                break;
            }
            case 3: tryRead(core, [&] { socket->readBoolean(); }); break;
            case 4: tryRead(core, [&] { socket->readByte(); }); break;
            case 5: tryRead(core, [&] { socket->readUnsignedShort(); }); break;
            case 6: tryRead(core, [&] { socket->readInt(); }); break;
            case 7: tryRead(core, [&] { socket->readUnsignedInt(); }); break;
            case 8: tryRead(core, [&] { socket->readFloat(); }); break;
            case 9: tryRead(core, [&] { socket->readDouble(); }); break;
            case 10: tryRead(core, [&] { socket->readUTF(); }); break;
            case 11: tryRead(core, [&] { socket->readUTFBytes(length); }); break;
            case 12: tryRead(core, [&] { socket->readMultiByte(length, op & 0x10 ? latin : utf8); }); break;
            case 13: tryRead(core, [&] { socket->readBytes(bytes, length & 7, length >> 3); }); break;
            case 14: tryRead(core, [&] { socket->readObject(); }); break;
            default:
                // Both endians.
                tryRead(core, [&] { socket->set_endian(core->internCString(op & 0x10 ? "littleEndian" : "bigEndian")); });
                break;
        }
        if (op % 16 >= 11 && op % 16 <= 13)
            at++;
    }
    socket->internalClose();
    ::close(ends[1]);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_socketReadsShared = &scriptfuzz::openSharedScriptPlayer();
    scriptfuzz::openApplicationContent(*g_socketReadsShared);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 16) || g_socketReadsShared->toplevel == nullptr)
        return 0;
    scriptfuzz::runOnSharedScriptPlayer(*g_socketReadsShared, [&](scriptfuzz::SharedScriptPlayer& shared) {
        readInput(shared, data, size);
    });
    return 0;
}
