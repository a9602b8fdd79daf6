// The edit menu of a text-bearing interactive object: five items (cut,
// copy, paste, delete, select all) labelled from the runtime's interface
// texts, each sending its edit command to the focused object when chosen.
#pragma once

#include <cstdint>

namespace Nerith {
class MethodEnv;
class ScriptInstance;
}  // namespace Nerith

namespace PlayerScript {

class InteractiveObject;

inline constexpr uint32_t kEditMenuItemCount = 5;

// A new NativeMenu of the five items; the object keeps the items.
Nerith::ScriptInstance* buildEditMenu(InteractiveObject* object, Nerith::MethodEnv* env);
// The kept items' enabled flags asked again; nothing before a menu was
// built.
void refreshEditMenu(InteractiveObject* object, Nerith::MethodEnv* env);

}  // namespace PlayerScript
