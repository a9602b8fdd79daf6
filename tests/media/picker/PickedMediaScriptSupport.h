// What the tests of the picked-media script classes share: a scene over
// the sounds block with a debugger attached (so error messages name their
// parameters), a source of known encoded bytes, event logs, and the drain of
// the player's messages.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "content/ScriptPlayer.h"
#include "media/picker/MediaBuffer.h"
#include "platform/ioskit/MainThreadQueue.h"
#include "player/CorePlayer.h"
#include "player/runtime/QORRuntimeHooks.h"
#include "player/script/PlayerCodeContext.h"
#include "tests/RealTimeWait.h"
#include "tests/media/audio/script/SoundScriptTestSupport.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/strings/StringText.h"

namespace player_script_testing {
namespace {

// An encoding of the given bytes, loaded at once when asked.
class KnownEncoding final : public PlatformMediaBuffer {
public:
    explicit KnownEncoding(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    bool read(void* destination, uint32_t offset, uint32_t size) override {
        if (!m_loaded || uint64_t(offset) + size > m_bytes.size())
            return false;
        std::copy_n(m_bytes.begin() + offset, size, static_cast<uint8_t*>(destination));
        return true;
    }
    bool isLoaded() override { return m_loaded; }
    uint32_t size() override { return m_loaded ? uint32_t(m_bytes.size()) : 0; }
    bool load() override {
        m_loaded = true;
        return true;
    }

private:
    std::vector<uint8_t> m_bytes;
    std::atomic<bool> m_loaded{false};
};

class PickedMediaScriptTest : public SoundClassesTest {
protected:
    // The block loaded as code of a content of the sandbox, that code
    // running.
    template <class Body>
    void withScene(Body&& body, int32_t sandboxType = kApplicationSandbox) {
        withCore(Debugger::kAttached, [&](CTPlayer& player, PlayerAvmCore& core) {
            ContentBlock loaded;
            ScriptPlayer* content = newContent(player, newSandboxDomain(player, sandboxType));
            const Raised error =
                loadContentBlock(core, content, kSoundTestBlockTable, SoundsBlock::aotAbcDescriptor, loaded);
            ASSERT_EQ(error.name, "") << "loading the block raised " << error.id << " " << error.message;
            core.setRuntimeHooks(QORRuntimeHooks::create(&core, loaded.toplevel));
            // The calls below run as the content's code.
            PlayerScript::PlayerCodeContext* context = PlayerScript::PlayerCodeContext::create(
                &core, content->domainEnv(), kTestContentLevel, content, content->securityContext());
            {
                Nerith::CallFrameScope scope(&core, context);
                SoundScene scene(player, core, loaded);
                body(scene);
            }
            core.setCompiledBlocks(nullptr);
        });
    }
    // Turns the main-thread queue and delivers the player's messages until
    // the condition holds, bounded in real time.
    static bool settleUntil(SoundScene& scene, const std::function<bool()>& condition) {
        for (RealTimeWait wait; wait.next();) {
            ioskit::mainThreadQueue().runPending();
            scene.player.messageQueue().processASyncMessages(100);
            if (condition())
                return true;
        }
        return condition();
    }

    // An EventLog listening on the target for each type.
    static Nerith::ScriptInstance* logEvents(SoundScene& scene, Nerith::ScriptInstance* target,
                                             std::initializer_list<const char*> types) {
        Nerith::ScriptInstance* log = scene.construct(scene.global(SoundGlobals::EventLog));
        for (const char* type : types)
            scene.call(log, "listenFor", {target->toValue(), scene.string(type)});
        return log;
    }
    static std::vector<Nerith::ScriptInstance*> loggedEvents(SoundScene& scene, Nerith::ScriptInstance* log) {
        Nerith::ArrayObject* events = Nerith::scriptObjectOf(scene.get(log, "events"))->asArrayObject();
        std::vector<Nerith::ScriptInstance*> out;
        for (uint32_t i = 0; i < events->getLength(); i++)
            out.push_back(Nerith::scriptObjectOf(events->getIndexedProperty(i)));
        return out;
    }
    static std::string textOf(SoundScene& scene, Nerith::TaggedValue value) {
        return Nerith::UTF8Text(scene.core.valueToString(value)).c_str();
    }
    // The logged events' types, comma-separated.
    static std::string typesOf(SoundScene& scene, Nerith::ScriptInstance* log) {
        std::string out;
        for (Nerith::ScriptInstance* event : loggedEvents(scene, log))
            out += (out.empty() ? "" : ",") + textOf(scene, scene.get(event, "type"));
        return out;
    }
    // Delivers the player's messages until the condition holds, bounded in
    // real time.
    static bool drainUntil(SoundScene& scene, const std::function<bool()>& condition) {
        for (RealTimeWait wait; wait.next();) {
            scene.player.messageQueue().processASyncMessages(100);
            if (condition())
                return true;
        }
        return condition();
    }
};

}  // namespace
}  // namespace player_script_testing
