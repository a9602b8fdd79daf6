// Menus: the engine objects carry "select" up a hierarchy the platform
// built and "displaying" down to a menu's items; the script classes are
// inert on this platform.
#include <string>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "display/DisplayObject.h"
#include "display/menus/MenuObjects.h"
#include "display/menus/PlatformMenu.h"
#include "memory/GCBase.h"
#include "player/script/events/PlayerClassCheck.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "vm/strings/VmString.h"

namespace player_script_testing {
namespace {

using PlayerScript::MenuItemObject;
using PlayerScript::MenuObject;
using Strings = std::vector<std::string>;
namespace Abc = PlayerScript::PlayerLibraryAbc;
namespace MenuTestGlobals = EventsBlock::Script_DisplayPropertiesTest::Global::Name;

class MenuObjectsTest : public EventTest {};

// A root menu whose item "a" opens a submenu with the item "b".
struct MenuTree {
    explicit MenuTree(EventScene& scene) {
        root = static_cast<MenuObject*>(scene.construct(Abc::NativeMenu::kClassId, {}));
        TXgc::GC* gc = TXgc::GCBase::gcOf(root);
        PlatformMenuItem* a = PlatformMenuItem::create(gc, false);
        PlatformMenu* sub = PlatformMenu::create(gc);
        PlatformMenuItem* b = PlatformMenuItem::create(gc, false);
        root->platformMenu()->addItem(a);
        a->setSubmenu(sub);
        sub->addItem(b);
        itemA = MenuItemObject::peerOf(root, a);
        submenu = itemA->submenu();
        itemB = submenu->itemAt(0);
    }
    MenuObject* root;
    MenuItemObject* itemA;
    MenuObject* submenu;
    MenuItemObject* itemB;
};

struct MenuSelectCase {
    const char* stopper;  // the listener that stops the event ("" none)
    bool listenOnItem;
    Strings heard;
};

TEST_F(MenuObjectsTest, ASelectionBubblesFromTheItemUpToTheRootUntilStopped) {
    const MenuSelectCase cases[] = {
        {"", true, {"item@2", "submenu@3", "root@3"}},
        {"item", true, {"item@2"}},
        {"submenu", true, {"item@2", "submenu@3"}},
        {"", false, {"submenu@3", "root@3"}},
    };
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        for (const MenuSelectCase& c : cases) {
            MenuTree tree(scene);
            EXPECT_EQ(tree.itemB->menu(), tree.submenu);
            EXPECT_EQ(tree.submenu->parentMenu(), tree.root);
            Nerith::ScriptInstance* log = scene.newLog();
            auto listen = [&](Nerith::ScriptInstance* target, const char* label) {
                const char* method = std::string(label) == c.stopper ? "recordAndStop" : "record";
                scene.listen(target, "select", scene.method(scene.newRecorder(label, log), method));
            };
            if (c.listenOnItem)
                listen(tree.itemB, "item");
            listen(tree.submenu, "submenu");
            listen(tree.root, "root");
            tree.itemB->dispatchSelect();
            EXPECT_EQ(scene.entries(log), c.heard) << "stopped by '" << c.stopper << "'";
        }
    });
}

TEST_F(MenuObjectsTest, DisplayingReachesTheMenuThenItsItemsInOrder) {
    for (const bool stop : {false, true}) {
        withEvents(Debugger::kNone, [&](EventScene& scene) {
            auto* menu = static_cast<MenuObject*>(scene.construct(Abc::NativeMenu::kClassId, {}));
            TXgc::GC* gc = TXgc::GCBase::gcOf(menu);
            Nerith::ScriptInstance* log = scene.newLog();
            scene.listen(menu, "displaying",
                         scene.method(scene.newRecorder("menu", log), stop ? "recordAndStop" : "record"));
            const char* labels[] = {"first", "second", "third"};
            for (const char* label : labels) {
                PlatformMenuItem* item = PlatformMenuItem::create(gc, false);
                menu->platformMenu()->addItem(item);
                scene.listen(MenuItemObject::peerOf(menu, item), "displaying",
                             scene.method(scene.newRecorder(label, log), "record"));
            }
            menu->dispatchDisplaying();
            const Strings all = {"menu@2", "first@2", "second@2", "third@2"};
            EXPECT_EQ(scene.entries(log), stop ? Strings(all.begin(), all.begin() + 1) : all);
        });
    }
}

TEST_F(MenuObjectsTest, ASelectListenerMarksEverySubmenuOnceEvenInACycle) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        MenuTree tree(scene);
        // The submenu's item opens the root again.
        TXgc::GC* gc = TXgc::GCBase::gcOf(tree.root);
        PlatformMenuItem* back = PlatformMenuItem::create(gc, false);
        tree.submenu->platformMenu()->addItem(back);
        back->setSubmenu(tree.root->platformMenu());
        Nerith::ScriptInstance* log = scene.newLog();
        scene.listen(tree.root, "displaying", scene.method(scene.newRecorder("r", log), "record"));
        EXPECT_FALSE(tree.root->selectListened() || tree.submenu->selectListened());
        scene.listen(tree.root, "select", scene.method(scene.newRecorder("r", log), "record"));
        EXPECT_TRUE(tree.root->selectListened());
        EXPECT_TRUE(tree.submenu->selectListened());
    });
}

// What script sees of the inert classes.
TEST_F(MenuObjectsTest, TheMenuClassesAnswerFixedValuesAndKeepNothing) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        auto text = [&](Nerith::TaggedValue value) {
            return Nerith::testing::text(scene.core.valueToString(value));
        };
        Nerith::ScriptInstance* menu = scene.construct(Abc::ContextMenu::kClassId, {});
        Nerith::ScriptInstance* item =
            scene.construct(Abc::ContextMenuItem::kClassId, {scene.string("caption")});
        EXPECT_EQ(text(scene.property(item, "label")), "");
        EXPECT_EQ(text(scene.property(item, "caption")), "null");
        EXPECT_EQ(scene.callMethod(menu, "addItem", {item->toValue()}), Nerith::kNullObjectValue);
        EXPECT_EQ(text(scene.property(menu, "numItems")), "0");
        EXPECT_EQ(text(scene.callMethod(menu, "getItemIndex", {item->toValue()})), "-1");

        const Nerith::TaggedValue builtIn = scene.property(menu, "builtInItems");
        EXPECT_NE(builtIn, scene.property(menu, "builtInItems")) << "a new record on every read";
        scene.block.call(MenuTestGlobals::assign, {builtIn, scene.string("zoom"), Nerith::kTrueValue});
        EXPECT_EQ(scene.property(Nerith::scriptObjectOf(builtIn), "zoom"), Nerith::kFalseValue);
        const Nerith::TaggedValue clipboard = scene.property(menu, "clipboardItems");
        EXPECT_EQ(scene.callMethod(Nerith::scriptObjectOf(clipboard), "clone"), Nerith::kNullObjectValue);

        const char* kItemText =
            "[NativeMenuItem label=null keyEquivalent=null keyEquivalentChar=0 keyEquivalentModifiers=null]";
        EXPECT_EQ(text(scene.callMethod(item, "toString")), kItemText);
        const Nerith::TaggedValue menuClone = scene.callMethod(menu, "clone");
        const Nerith::TaggedValue itemClone = scene.callMethod(item, "clone");
        EXPECT_EQ(text(scene.callMethod(Nerith::scriptObjectOf(menuClone), "toString")),
                  "[object ContextMenu]");
        EXPECT_EQ(text(scene.callMethod(Nerith::scriptObjectOf(itemClone), "toString")), kItemText);
        EXPECT_TRUE(
            PlayerScript::isPlayerClassInstance(&scene.core, itemClone, Abc::ContextMenuItem::kClassId));
    });
}

// Containers hear "contextMenu" only once a menu is given them.
TEST_F(MenuObjectsTest, SettingAContextMenuRegistersTheContextMenuListener) {
    withEvents(Debugger::kNone, [&](EventScene& scene) {
        PlayerScript::DisplayObject* container = scene.newContainer(nullptr);
        Nerith::ScriptInstance* menu = scene.construct(Abc::ContextMenu::kClassId, {});
        const Nerith::TaggedValue type = scene.string("contextMenu");
        EXPECT_EQ(scene.callMethod(container, "hasEventListener", {type}), Nerith::kFalseValue);
        scene.block.call(MenuTestGlobals::assign,
                         {container->toValue(), scene.string("contextMenu"), menu->toValue()});
        EXPECT_EQ(scene.callMethod(container, "hasEventListener", {type}), Nerith::kTrueValue);
        EXPECT_EQ(scene.property(container, "contextMenu"), menu->toValue());
    });
}

}  // namespace
}  // namespace player_script_testing
