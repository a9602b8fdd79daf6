#include "LegacyNativeCalls.h"

#include <climits>
#include <cstring>

#include "PlayerFuzzEnvironment.h"
#include "content/ScriptPlayer.h"
#include "legacy/NativeCallInfo.h"
#include "platform/ios/player/CTPlayer.h"
#include "player/CorePlayer.h"

namespace legacyfuzz {

double FuzzBytes::number() {
    uint64_t bits = 0;
    for (int i = 0; i < 8; i++)
        bits = bits << 8 | byte();
    double value;
    static_assert(sizeof value == sizeof bits);
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

ValuePool::ValuePool(CorePlayer& player, int size) : m_holder(player.newArray(size)), m_size(size) {
    player.legacyGlobal(0).objectValue()->setMemberByName("pool", ScriptAtom::ofObject(m_holder), 0);
}

void ValuePool::set(int slot, const ScriptAtom& value) {
    m_atoms[slot] = value;
    m_holder->setElement(slot, value);
}

ScriptAtom callNative(CorePlayer& player, NativeFunction dispatcher, intptr_t method, const ScriptAtom& self,
                      ScriptAtom* argv, int32_t argc, bool construct, bool withTimeline) {
    NativeCallInfo info{};
    info.player = &player;
    info.timeline = withTimeline ? player.rootPlayer() : nullptr;
    info.argc = argc;
    info.argv = argv;
    info.construct = construct;
    info.result = ScriptAtom::undefined();
    info.thisAtom = construct ? ScriptAtom::ofObject(player.newScriptObject(0)) : self;
    info.methodIndex = method;
    dispatcher(&info);
    return construct && info.thisAtom.isObject() ? info.thisAtom : info.result;
}

void openFuzzPlayer() {
    playerfuzz::initPlayerEnvironment();
}

void runFuzzInput(const uint8_t* data, size_t size, int lowestVersion, int versions,
                  void (*body)(CorePlayer& player, FuzzBytes& input)) {
    playerfuzz::runOnPlayer(data, size, [&](CorePlayer& player, const uint8_t* bytes, int32_t length) {
        FuzzBytes input(bytes, length);
        player.rootPlayer()->setSwfVersion(lowestVersion + input.byte() % versions);
        body(player, input);
    });
}

}  // namespace legacyfuzz
