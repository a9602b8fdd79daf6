// The compiled bodies of the menu classes. Menus are not supported on this
// platform: every member answers a fixed value and keeps nothing. An item
// keeps only the label it is made with, in its engine object.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "display/menus/MenuObjects.h"
#include "player/script/ClassBodies.h"
#include "player/script/PlayerToplevel.h"
#include "vm/exec/CompiledBody.h"
#include "vm/objects/ClassClosure.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::String;
using Nerith::TaggedValue;

// new C(args...) of a player class, for the clones.
template <class... A>
ScriptInstance* newMenuClassInstance(CompiledFrame& frame, ScriptInstance* self, uint32_t classId,
                                     A... args) {
    Nerith::ClassClosure* cls = PlayerToplevel::of(self)->playerClass(classId);
    return Nerith::scriptObjectOf(frame.construct(cls->toValue(), args...));
}

constexpr const char* kMenuItemText =
    "[NativeMenuItem label=null keyEquivalent=null keyEquivalentChar=0 keyEquivalentModifiers=null]";

}  // namespace

// super(null); the label and separator flag go to the engine item.
TaggedValue NativeMenuItem::constructor(ScriptInstance* self, String* label, bool isSeparator,
                                        MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, Nerith::kNullObjectValue);
    static_cast<MenuItemObject*>(self)->_init(label, isSeparator);
    return kUndefinedValue;
}

TaggedValue NativeMenuItem::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

// return _getLabel();
String* NativeMenuItem::get_label(ScriptInstance* self, MethodEnv*) {
    return static_cast<MenuItemObject*>(self)->_getLabel();
}

// return new NativeMenuItem("", false);
ScriptInstance* NativeMenuItem::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return newMenuClassInstance(frame, self, Abc::NativeMenuItem::kClassId, frame.text(""), false);
}

String* NativeMenuItem::toString(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return frame.text(kMenuItemText);
}

TaggedValue Script_NativeMenuItem::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::NativeMenuItem::kClassId,
                                       Abc::Script_NativeMenuItem::Global::Name::NativeMenuItem,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

ScriptInstance* NativeMenuItem::get_menu(ScriptInstance*, MethodEnv*) {
    return nullptr;
}
ScriptInstance* NativeMenuItem::get_submenu(ScriptInstance*, MethodEnv*) {
    return nullptr;
}
TaggedValue NativeMenuItem::set_submenu(ScriptInstance*, ScriptInstance*, MethodEnv*) {
    return kUndefinedValue;
}
String* NativeMenuItem::get_name(ScriptInstance*, MethodEnv*) {
    return nullptr;
}
TaggedValue NativeMenuItem::set_name(ScriptInstance*, String*, MethodEnv*) {
    return kUndefinedValue;
}
TaggedValue NativeMenuItem::set_label(ScriptInstance*, String*, MethodEnv*) {
    return kUndefinedValue;
}
String* NativeMenuItem::get_keyEquivalent(ScriptInstance*, MethodEnv*) {
    return nullptr;
}
TaggedValue NativeMenuItem::set_keyEquivalent(ScriptInstance*, String*, MethodEnv*) {
    return kUndefinedValue;
}
ScriptInstance* NativeMenuItem::get_keyEquivalentModifiers(ScriptInstance*, MethodEnv*) {
    return nullptr;
}
TaggedValue NativeMenuItem::set_keyEquivalentModifiers(ScriptInstance*, ScriptInstance*, MethodEnv*) {
    return kUndefinedValue;
}
int32_t NativeMenuItem::get_mnemonicIndex(ScriptInstance*, MethodEnv*) {
    return 0;
}
TaggedValue NativeMenuItem::set_mnemonicIndex(ScriptInstance*, int32_t, MethodEnv*) {
    return kUndefinedValue;
}
TaggedValue NativeMenuItem::get_data(ScriptInstance*, MethodEnv*) {
    return Nerith::kNullObjectValue;
}
TaggedValue NativeMenuItem::set_data(ScriptInstance*, TaggedValue, MethodEnv*) {
    return kUndefinedValue;
}
bool NativeMenuItem::get_isSeparator(ScriptInstance*, MethodEnv*) {
    return false;
}
bool NativeMenuItem::get_checked(ScriptInstance*, MethodEnv*) {
    return false;
}
TaggedValue NativeMenuItem::set_checked(ScriptInstance*, bool, MethodEnv*) {
    return kUndefinedValue;
}
bool NativeMenuItem::get_enabled(ScriptInstance*, MethodEnv*) {
    return false;
}
TaggedValue NativeMenuItem::set_enabled(ScriptInstance*, bool, MethodEnv*) {
    return kUndefinedValue;
}
bool NativeMenuItem::willPerformKeyEquivalent(ScriptInstance*, ScriptInstance*, MethodEnv*) {
    return false;
}
bool NativeMenuItem::performKeyEquivalent(ScriptInstance*, ScriptInstance*, int32_t, MethodEnv*) {
    return false;
}

TaggedValue NativeMenu::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, Nerith::kNullObjectValue);
    return kUndefinedValue;
}

TaggedValue NativeMenu::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

// return new NativeMenu();
ScriptInstance* NativeMenu::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return newMenuClassInstance(frame, self, Abc::NativeMenu::kClassId);
}

TaggedValue Script_NativeMenu::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::NativeMenu::kClassId,
                                       Abc::Script_NativeMenu::Global::Name::NativeMenu,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

bool NativeMenu::static_get_isSupported(ScriptInstance*, MethodEnv*) {
    return false;
}
ScriptInstance* NativeMenu::get_parent(ScriptInstance*, MethodEnv*) {
    return nullptr;
}
ScriptInstance* NativeMenu::get_items(ScriptInstance*, MethodEnv*) {
    return nullptr;
}
TaggedValue NativeMenu::set_items(ScriptInstance*, ScriptInstance*, MethodEnv*) {
    return kUndefinedValue;
}
int32_t NativeMenu::get_numItems(ScriptInstance*, MethodEnv*) {
    return 0;
}
ScriptInstance* NativeMenu::addItem(ScriptInstance*, ScriptInstance*, MethodEnv*) {
    return nullptr;
}
ScriptInstance* NativeMenu::addItemAt(ScriptInstance*, ScriptInstance*, int32_t, MethodEnv*) {
    return nullptr;
}
ScriptInstance* NativeMenu::addSubmenu(ScriptInstance*, ScriptInstance*, String*, MethodEnv*) {
    return nullptr;
}
ScriptInstance* NativeMenu::addSubmenuAt(ScriptInstance*, ScriptInstance*, int32_t, String*, MethodEnv*) {
    return nullptr;
}
bool NativeMenu::containsItem(ScriptInstance*, ScriptInstance*, MethodEnv*) {
    return false;
}
ScriptInstance* NativeMenu::getItemAt(ScriptInstance*, int32_t, MethodEnv*) {
    return nullptr;
}
ScriptInstance* NativeMenu::getItemByName(ScriptInstance*, String*, MethodEnv*) {
    return nullptr;
}
int32_t NativeMenu::getItemIndex(ScriptInstance*, ScriptInstance*, MethodEnv*) {
    return -1;
}
ScriptInstance* NativeMenu::removeItem(ScriptInstance*, ScriptInstance*, MethodEnv*) {
    return nullptr;
}
ScriptInstance* NativeMenu::removeItemAt(ScriptInstance*, int32_t, MethodEnv*) {
    return nullptr;
}
TaggedValue NativeMenu::removeAllItems(ScriptInstance*, MethodEnv*) {
    return kUndefinedValue;
}
TaggedValue NativeMenu::setItemIndex(ScriptInstance*, ScriptInstance*, int32_t, MethodEnv*) {
    return kUndefinedValue;
}
TaggedValue NativeMenu::display(ScriptInstance*, ScriptInstance*, double, double, MethodEnv*) {
    return kUndefinedValue;
}
TaggedValue NativeMenu::dispatchContextMenuSelect(ScriptInstance*, ScriptInstance*, MethodEnv*) {
    return kUndefinedValue;
}
bool NativeMenu::willPerformKeyEquivalent(ScriptInstance*, ScriptInstance*, MethodEnv*) {
    return false;
}
bool NativeMenu::performKeyEquivalent(ScriptInstance*, ScriptInstance*, int32_t, MethodEnv*) {
    return false;
}

TaggedValue ContextMenuBuiltInItems::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue ContextMenuBuiltInItems::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_ContextMenuBuiltInItems::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(
        global, Abc::ContextMenuBuiltInItems::kClassId,
        Abc::Script_ContextMenuBuiltInItems::Global::Name::ContextMenuBuiltInItems, {Abc::Referenced::Object},
        env);
}

bool ContextMenuBuiltInItems::get_save(ScriptInstance*, MethodEnv*) {
    return false;
}
TaggedValue ContextMenuBuiltInItems::set_save(ScriptInstance*, bool, MethodEnv*) {
    return kUndefinedValue;
}
bool ContextMenuBuiltInItems::get_zoom(ScriptInstance*, MethodEnv*) {
    return false;
}
TaggedValue ContextMenuBuiltInItems::set_zoom(ScriptInstance*, bool, MethodEnv*) {
    return kUndefinedValue;
}
bool ContextMenuBuiltInItems::get_quality(ScriptInstance*, MethodEnv*) {
    return false;
}
TaggedValue ContextMenuBuiltInItems::set_quality(ScriptInstance*, bool, MethodEnv*) {
    return kUndefinedValue;
}
bool ContextMenuBuiltInItems::get_play(ScriptInstance*, MethodEnv*) {
    return false;
}
TaggedValue ContextMenuBuiltInItems::set_play(ScriptInstance*, bool, MethodEnv*) {
    return kUndefinedValue;
}
bool ContextMenuBuiltInItems::get_loop(ScriptInstance*, MethodEnv*) {
    return false;
}
TaggedValue ContextMenuBuiltInItems::set_loop(ScriptInstance*, bool, MethodEnv*) {
    return kUndefinedValue;
}
bool ContextMenuBuiltInItems::get_rewind(ScriptInstance*, MethodEnv*) {
    return false;
}
TaggedValue ContextMenuBuiltInItems::set_rewind(ScriptInstance*, bool, MethodEnv*) {
    return kUndefinedValue;
}
bool ContextMenuBuiltInItems::get_forwardAndBack(ScriptInstance*, MethodEnv*) {
    return false;
}
TaggedValue ContextMenuBuiltInItems::set_forwardAndBack(ScriptInstance*, bool, MethodEnv*) {
    return kUndefinedValue;
}
bool ContextMenuBuiltInItems::get_print(ScriptInstance*, MethodEnv*) {
    return false;
}
TaggedValue ContextMenuBuiltInItems::set_print(ScriptInstance*, bool, MethodEnv*) {
    return kUndefinedValue;
}

TaggedValue ContextMenuClipboardItems::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue ContextMenuClipboardItems::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_ContextMenuClipboardItems::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(
        global, Abc::ContextMenuClipboardItems::kClassId,
        Abc::Script_ContextMenuClipboardItems::Global::Name::ContextMenuClipboardItems,
        {Abc::Referenced::Object}, env);
}

bool ContextMenuClipboardItems::get_cut(ScriptInstance*, MethodEnv*) {
    return false;
}
TaggedValue ContextMenuClipboardItems::set_cut(ScriptInstance*, bool, MethodEnv*) {
    return kUndefinedValue;
}
bool ContextMenuClipboardItems::get_copy(ScriptInstance*, MethodEnv*) {
    return false;
}
TaggedValue ContextMenuClipboardItems::set_copy(ScriptInstance*, bool, MethodEnv*) {
    return kUndefinedValue;
}
bool ContextMenuClipboardItems::get_paste(ScriptInstance*, MethodEnv*) {
    return false;
}
TaggedValue ContextMenuClipboardItems::set_paste(ScriptInstance*, bool, MethodEnv*) {
    return kUndefinedValue;
}
bool ContextMenuClipboardItems::get_clear(ScriptInstance*, MethodEnv*) {
    return false;
}
TaggedValue ContextMenuClipboardItems::set_clear(ScriptInstance*, bool, MethodEnv*) {
    return kUndefinedValue;
}
bool ContextMenuClipboardItems::get_selectAll(ScriptInstance*, MethodEnv*) {
    return false;
}
TaggedValue ContextMenuClipboardItems::set_selectAll(ScriptInstance*, bool, MethodEnv*) {
    return kUndefinedValue;
}

ScriptInstance* ContextMenuClipboardItems::clone(ScriptInstance*, MethodEnv*) {
    return nullptr;
}

// super("", false): the caption and options are not kept.
TaggedValue ContextMenuItem::constructor(ScriptInstance* self, String*, bool, bool, bool, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self, frame.text(""), false);
    return kUndefinedValue;
}

TaggedValue ContextMenuItem::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

// return new ContextMenuItem(label, false, true, true);
ScriptInstance* ContextMenuItem::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue label = frame.getProperty(Abc::NativeMenuItem::Instance::Name::label, self);
    return newMenuClassInstance(frame, self, Abc::ContextMenuItem::kClassId, label, false, true, true);
}

TaggedValue Script_ContextMenuItem::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(
        global, Abc::ContextMenuItem::kClassId, Abc::Script_ContextMenuItem::Global::Name::ContextMenuItem,
        {Abc::Referenced::Object, Abc::EventDispatcher::kName, Abc::NativeMenuItem::kName}, env);
}

String* ContextMenuItem::get_caption(ScriptInstance*, MethodEnv*) {
    return nullptr;
}
TaggedValue ContextMenuItem::set_caption(ScriptInstance*, String*, MethodEnv*) {
    return kUndefinedValue;
}
bool ContextMenuItem::get_separatorBefore(ScriptInstance*, MethodEnv*) {
    return false;
}
TaggedValue ContextMenuItem::set_separatorBefore(ScriptInstance*, bool, MethodEnv*) {
    return kUndefinedValue;
}
bool ContextMenuItem::get_visible(ScriptInstance*, MethodEnv*) {
    return false;
}
TaggedValue ContextMenuItem::set_visible(ScriptInstance*, bool, MethodEnv*) {
    return kUndefinedValue;
}

TaggedValue ContextMenu::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    return kUndefinedValue;
}

TaggedValue ContextMenu::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

// return new ContextMenuBuiltInItems();
ScriptInstance* ContextMenu::get_builtInItems(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return newMenuClassInstance(frame, self, Abc::ContextMenuBuiltInItems::kClassId);
}

// var items = new ContextMenuClipboardItems(); items.selectAll = false;
ScriptInstance* ContextMenu::get_clipboardItems(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* items = newMenuClassInstance(frame, self, Abc::ContextMenuClipboardItems::kClassId);
    frame.setProperty(Abc::ContextMenuClipboardItems::Instance::Name::selectAll, items, false);
    return items;
}

// return new ContextMenu();
ScriptInstance* ContextMenu::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return newMenuClassInstance(frame, self, Abc::ContextMenu::kClassId);
}

TaggedValue Script_ContextMenu::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(
        global, Abc::ContextMenu::kClassId, Abc::Script_ContextMenu::Global::Name::ContextMenu,
        {Abc::Referenced::Object, Abc::EventDispatcher::kName, Abc::NativeMenu::kName}, env);
}

bool ContextMenu::static_get_isSupported(ScriptInstance*, MethodEnv*) {
    return false;
}
TaggedValue ContextMenu::hideBuiltInItems(ScriptInstance*, MethodEnv*) {
    return kUndefinedValue;
}
TaggedValue ContextMenu::set_builtInItems(ScriptInstance*, ScriptInstance*, MethodEnv*) {
    return kUndefinedValue;
}
TaggedValue ContextMenu::set_clipboardItems(ScriptInstance*, ScriptInstance*, MethodEnv*) {
    return kUndefinedValue;
}
ScriptInstance* ContextMenu::get_customItems(ScriptInstance*, MethodEnv*) {
    return nullptr;
}
TaggedValue ContextMenu::set_customItems(ScriptInstance*, ScriptInstance*, MethodEnv*) {
    return kUndefinedValue;
}
ScriptInstance* ContextMenu::get_link(ScriptInstance*, MethodEnv*) {
    return nullptr;
}
TaggedValue ContextMenu::set_link(ScriptInstance*, ScriptInstance*, MethodEnv*) {
    return kUndefinedValue;
}
bool ContextMenu::get_clipboardMenu(ScriptInstance*, MethodEnv*) {
    return false;
}
TaggedValue ContextMenu::set_clipboardMenu(ScriptInstance*, bool, MethodEnv*) {
    return kUndefinedValue;
}
ScriptInstance* ContextMenu::configureCustomItems(ScriptInstance*, ScriptInstance*, bool, bool,
                                                  ScriptInstance*, MethodEnv*) {
    return nullptr;
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
