// The edit menu of a text-bearing object: five items labelled from the
// runtime's interface texts, each sending its edit command to the focused
// object when chosen.
#include <string>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "content/ScriptPlayer.h"
#include "display/DisplayObject.h"
#include "display/InteractiveObject.h"
#include "display/StageObject.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/RuntimeHooks.h"
#include "player/script/events/EventObject.h"
#include "player/script/events/PlayerClassCheck.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "vm/abc/PoolNameTable.h"
#include "vm/abc/PoolObject.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace player_script_testing {
namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::TaggedValue;

// Interface texts "<key>!" for every key; the rest of the hooks unused.
class LabelHooks final : public PlayerScript::RuntimeHooks {
public:
    static constexpr int kAllocFlags = TXgc::gcFlagZero;
    explicit LabelHooks(PlayerAvmCore* core) : m_core(core) {}
    Nerith::Exception* checkPermission(Nerith::String*, Nerith::String*) override { return nullptr; }
    Nerith::String* applicationId() override { return nullptr; }
    Nerith::String* applicationIdentity() override { return nullptr; }
    Nerith::String* urlToNativePath(Nerith::String*) override { return nullptr; }
    Nerith::String* resolveAppUrl(Nerith::String*, Nerith::String*) override { return nullptr; }
    Nerith::String* applicationStorageRoot() override { return nullptr; }
    Nerith::String* runtimeStorageDirectory() override { return nullptr; }
    void setTrustApplicationDomain(bool) override {}
    uint32_t getFlags() override { return 0; }
    Nerith::String* interfaceText(Nerith::String* key) override {
        return m_core->newStringUTF8((std::string(Nerith::UTF8Text(key).c_str()) + "!").c_str());
    }

private:
    PlayerAvmCore* const m_core;
};

class EditMenuTest : public EventTest {
protected:
    // The object's private _defaultZP9ContextMenu(), as the display list
    // asks it.
    // The code context of the test content, for calls made as its code.
    static PlayerScript::PlayerCodeContext* contentCode(EventScene& scene) {
        ScriptPlayer* content = scene.block.content;
        return PlayerScript::PlayerCodeContext::create(&scene.core, content->domainEnv(), kTestContentLevel,
                                                       content, content->securityContext());
    }
    static TaggedValue defaultMenu(EventScene& scene, PlayerScript::DisplayObject* object) {
        Nerith::CallFrameScope code(&scene.core, contentCode(scene));
        Nerith::PoolObject* pool = scene.core.playerLibraryPool();
        Nerith::PoolNameTable* names = pool->nameTable() != nullptr ? pool->nameTable() : pool->buildNameTable();
        TaggedValue argv[] = {object->toValue()};
        return scene.toplevel->callPropertyWithBinding(
            object->toValue(), &names->at(Abc::InteractiveObject::Instance::Name::_defaultZP9ContextMenu), 0,
            argv, object->dispatchTable());
    }
    static std::string text(EventScene& scene, TaggedValue value) {
        return Nerith::testing::text(scene.core.valueToString(value));
    }
    static std::vector<std::string> labels(EventScene& scene, PlayerScript::InteractiveObject* object) {
        std::vector<std::string> out;
        auto* items = static_cast<Nerith::ArrayObject*>(object->editMenuItems());
        for (uint32_t i = 0; items != nullptr && i < items->getLength(); i++)
            out.push_back(text(scene, scene.property(Nerith::scriptObjectOf(items->getIndexedProperty(i)), "label")));
        return out;
    }
};

TEST_F(EditMenuTest, TheFiveItemsAreLabelledFromTheRuntimesTextsOrLeftEmpty) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        auto* sprite = static_cast<PlayerScript::InteractiveObject*>(scene.newDisplayObject(Abc::Sprite::kClassId));
        const TaggedValue menu = defaultMenu(scene, sprite);
        EXPECT_TRUE(PlayerScript::isPlayerClassInstance(&scene.core, menu, Abc::NativeMenu::kClassId));
        EXPECT_EQ(labels(scene, sprite), (std::vector<std::string>(5, ""))) << "no runtime: no texts";

        scene.core.setRuntimeHooks(new (scene.core.gc(), LabelHooks::kAllocFlags) LabelHooks(&scene.core));
        defaultMenu(scene, sprite);
        EXPECT_EQ(labels(scene, sprite),
                  (std::vector<std::string>{"EDIT__CUT!", "EDIT__COPY!", "EDIT__PASTE!", "EDIT__DELETE!",
                                            "EDIT__SELECT_ALL!"}));
        scene.core.setRuntimeHooks(nullptr);
    });
}

// Each item sends its command to the focused input field, whichever
// object built the menu.
TEST_F(EditMenuTest, ChoosingAnItemSendsItsCommandToTheFocusedField) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PlayerScript::DisplayObject* field = scene.newDisplayObject(Abc::TextField::kClassId);
        Nerith::CallFrameScope code(&scene.core, contentCode(scene));
        Nerith::Toplevel* toplevel = scene.toplevel;
        toplevel->setPublicProperty(field->toValue(), scene.core.internCString("type"), scene.string("input"));
        toplevel->setPublicProperty(field->toValue(), scene.core.internCString("text"), scene.string("abcd"));
        scene.callMethod(scene.stage(), "addChild", {field->toValue()});
        toplevel->setPublicProperty(scene.stage()->toValue(), scene.core.internCString("focus"), field->toValue());

        auto* sprite = static_cast<PlayerScript::InteractiveObject*>(scene.newDisplayObject(Abc::Sprite::kClassId));
        defaultMenu(scene, sprite);
        auto* items = static_cast<Nerith::ArrayObject*>(sprite->editMenuItems());
        ASSERT_NE(items, nullptr);
        auto choose = [&](uint32_t index) {
            scene.send(Nerith::scriptObjectOf(items->getIndexedProperty(index)), scene.newEvent("select"));
        };
        scene.callMethod(field, "setSelection", {Nerith::integerValue(1), Nerith::integerValue(3)});
        choose(0);  // cut "bc"
        EXPECT_EQ(text(scene, scene.property(field, "text")), "ad");
        choose(4);
        EXPECT_EQ(text(scene, scene.property(field, "selectionBeginIndex")), "0");
        EXPECT_EQ(text(scene, scene.property(field, "selectionEndIndex")), "2");
        choose(3);  // delete the selection
        EXPECT_EQ(text(scene, scene.property(field, "text")), "");
    });
}

}  // namespace
}  // namespace player_script_testing
