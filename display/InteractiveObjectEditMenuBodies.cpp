// The compiled bodies of an interactive object's edit menu: the menu of
// five items (cut, copy, paste, delete, select all) and the closures its
// items call when selected, each sending one edit command.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "display/InteractiveObject.h"
#include "display/InteractiveObjectEditMenu.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerStrings.h"
#include "player/script/PlayerToplevel.h"
#include "vm/exec/CompiledBody.h"
#include "vm/exec/CompiledCodeSupport.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"

namespace PlayerScript {

namespace {

namespace Abc = PlayerLibraryAbc;
using Nerith::CompiledFrame;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

// What each item is: its label's key, the command its selection sends and
// the question that enables it (none: always enabled).
struct EditMenuItem {
    const char* labelKey;
    const char* command;
    bool (InteractiveObject::*enabledBy)();
    uint32_t onSelect;  // the closure's method
};

constexpr EditMenuItem kEditMenuItems[kEditMenuItemCount] = {
    {"EDIT__CUT", "cut", &InteractiveObject::_textCanCut,
     Abc::InteractiveObject::Method::_defaultZP9ContextMenu_function1},
    {"EDIT__COPY", "copy", &InteractiveObject::_textCanCopy,
     Abc::InteractiveObject::Method::_defaultZP9ContextMenu_function2},
    {"EDIT__PASTE", "paste", &InteractiveObject::_textCanPaste,
     Abc::InteractiveObject::Method::_defaultZP9ContextMenu_function3},
    {"EDIT__DELETE", "clear", &InteractiveObject::_textCanClear,
     Abc::InteractiveObject::Method::_defaultZP9ContextMenu_function4},
    {"EDIT__SELECT_ALL", "selectAll", nullptr, Abc::InteractiveObject::Method::_defaultZP9ContextMenu_function5},
};

bool itemEnabled(InteractiveObject* object, const EditMenuItem& item) {
    return item.enabledBy == nullptr || (object->*item.enabledBy)();
}

// The closure of an item: _doCommand(command) on the object that built the
// menu (its first captured scope).
TaggedValue sendEditCommand(MethodEnv* env, std::size_t index) {
    CompiledFrame frame(env);
    auto* object = static_cast<InteractiveObject*>(Nerith::scriptObjectOf(frame.capturedScope(0)));
    object->_doCommand(frame.text(kEditMenuItems[index].command));
    return Nerith::kUndefinedValue;
}

}  // namespace

// menu = new NativeMenu(); for each item: a NativeMenuItem labelled
// _getEditString(key), added to the menu, its "select" listener a closure
// calling _doCommand(command), enabled by its question; return menu.
ScriptInstance* buildEditMenu(InteractiveObject* object, MethodEnv* env) {
    CompiledFrame frame(env);
    PlayerToplevel* toplevel = PlayerToplevel::of(object);
    ScriptInstance* menu = Nerith::scriptObjectOf(
        frame.construct(toplevel->playerClass(Abc::NativeMenu::kClassId)->toValue()));
    Nerith::ArrayObject* items = Nerith::ArrayClass::ofToplevel(frame.toplevel())->newArray(kEditMenuItemCount);
    Nerith::ScopeStack<1> scopes;
    scopes.push(object);
    const TaggedValue select = object->playerCore()->playerString(kPlayerStringSelect)->toValue();
    for (const EditMenuItem& entry : kEditMenuItems) {
        const TaggedValue item =
            frame.construct(toplevel->playerClass(Abc::NativeMenuItem::kClassId)->toValue(),
                            object->_getEditString(frame.text(entry.labelKey)));
        items->push(&item, 1);
        frame.callProperty(Abc::NativeMenu::Instance::Name::addItem, menu->toValue(), item);
        ScriptInstance* listener = Nerith::newFunction(frame, entry.onSelect, scopes);
        frame.callProperty(Abc::EventDispatcher::Instance::Name::addEventListener, item, select, listener);
        frame.setProperty(Abc::NativeMenuItem::Instance::Name::enabled, item, itemEnabled(object, entry));
    }
    object->setEditMenuItems(items);
    return menu;
}

// Each item's enabled flag asked again (select all stays enabled).
void refreshEditMenu(InteractiveObject* object, MethodEnv* env) {
    ScriptInstance* items = object->editMenuItems();
    if (items == nullptr)
        return;
    CompiledFrame frame(env);
    for (uint32_t i = 0; i < kEditMenuItemCount; i++)
        frame.setProperty(Abc::NativeMenuItem::Instance::Name::enabled, items->getIndexedProperty(i),
                          itemEnabled(object, kEditMenuItems[i]));
}

namespace PlayerLibraryAbc::Compiled {

ScriptInstance* InteractiveObject::_defaultZP9ContextMenu(ScriptInstance* self, MethodEnv* env) {
    return buildEditMenu(static_cast<PlayerScript::InteractiveObject*>(self), env);
}

TaggedValue InteractiveObject::_defaultZP9ContextMenu_function1(TaggedValue, ScriptInstance*, MethodEnv* env) {
    return sendEditCommand(env, 0);
}
TaggedValue InteractiveObject::_defaultZP9ContextMenu_function2(TaggedValue, ScriptInstance*, MethodEnv* env) {
    return sendEditCommand(env, 1);
}
TaggedValue InteractiveObject::_defaultZP9ContextMenu_function3(TaggedValue, ScriptInstance*, MethodEnv* env) {
    return sendEditCommand(env, 2);
}
TaggedValue InteractiveObject::_defaultZP9ContextMenu_function4(TaggedValue, ScriptInstance*, MethodEnv* env) {
    return sendEditCommand(env, 3);
}
TaggedValue InteractiveObject::_defaultZP9ContextMenu_function5(TaggedValue, ScriptInstance*, MethodEnv* env) {
    return sendEditCommand(env, 4);
}

}  // namespace PlayerLibraryAbc::Compiled

}  // namespace PlayerScript
