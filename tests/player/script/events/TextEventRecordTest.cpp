// The text input's record on a TextEvent: copied between events by
// copyNativeData, kept by events of the subclasses too.
#include <array>
#include <cstddef>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "player/script/events/TextEventObject.h"
#include "tests/player/script/events/EventTestSupport.h"

namespace player_script_testing {
namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using PlayerScript::TextEventObject;

class TextEventRecordTest : public EventTest {
protected:
    static TextEventObject* newTextEvent(EventScene& scene, uint32_t classId) {
        return static_cast<TextEventObject*>(scene.construct(classId, {scene.string("textInput")}));
    }
    static std::vector<std::byte> recordOf(const TextEventObject* event) {
        const auto record = event->nativeTextRecord();
        return {record.begin(), record.end()};
    }
    // source.copyNativeData(...) called from the target as script code does.
    static void copyInto(EventScene& scene, TextEventObject* target, TextEventObject* source) {
        Nerith::TaggedValue argv[] = {target->toValue(),
                                      source != nullptr ? source->toValue() : Nerith::kNullObjectValue};
        scene.toplevel->callValue(scene.property(target, "copyNativeData"), 1, argv);
    }
};

TEST_F(TextEventRecordTest, CopyNativeDataTakesACopyOfTheSourcesRecord) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        const std::array<std::byte, 20> record = [] {
            std::array<std::byte, 20> bytes{};
            for (size_t i = 0; i < bytes.size(); ++i)
                bytes[i] = std::byte(i + 1);
            return bytes;
        }();
        TextEventObject* source = newTextEvent(scene, Abc::TextEvent::kClassId);
        source->setNativeTextRecord(record);
        // An error event is a TextEvent too.
        TextEventObject* target = newTextEvent(scene, Abc::ErrorEvent::kClassId);
        EXPECT_TRUE(target->nativeTextRecord().empty());

        copyInto(scene, target, source);
        EXPECT_EQ(recordOf(target), std::vector<std::byte>(record.begin(), record.end()));
        EXPECT_NE(target->nativeTextRecord().data(), source->nativeTextRecord().data());
        // The copy is closed by a zero word.
        const std::byte* closing = target->nativeTextRecord().data() + record.size();
        EXPECT_EQ(std::vector<std::byte>(closing, closing + 4), std::vector<std::byte>(4, std::byte{0}));

        // A source without a record (or none) leaves the target's own.
        copyInto(scene, target, newTextEvent(scene, Abc::TextEvent::kClassId));
        copyInto(scene, target, nullptr);
        EXPECT_EQ(recordOf(target), std::vector<std::byte>(record.begin(), record.end()));

        // Replacing the source's record leaves the copy alone.
        source->setNativeTextRecord(std::array<std::byte, 2>{std::byte{9}, std::byte{9}});
        EXPECT_EQ(recordOf(target), std::vector<std::byte>(record.begin(), record.end()));
        copyInto(scene, target, source);
        EXPECT_EQ(recordOf(target), (std::vector<std::byte>{std::byte{9}, std::byte{9}}));
    });
}

}  // namespace
}  // namespace player_script_testing
