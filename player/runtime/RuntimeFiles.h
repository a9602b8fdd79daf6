// zarvo.filesystem.File objects made by the runtime host: for a path, and
// for the native path or the canonical URL of an "app:" or "app-storage:"
// URL. Each raises what File raises (a URL of another scheme, a missing
// folder); callers run them inside a script try block.
#pragma once

namespace Nerith {
class ScriptInstance;
class String;
}  // namespace Nerith

namespace PlayerScript {
class PlayerToplevel;
}

namespace runtimefiles {

// A new File of the path (null: a File without one).
Nerith::ScriptInstance* newFile(PlayerScript::PlayerToplevel* toplevel, Nerith::String* path);
// A new File whose "url" is set to the URL.
Nerith::ScriptInstance* newFileOfUrl(PlayerScript::PlayerToplevel* toplevel, Nerith::String* url);
// The File's "nativePath", or its "url".
Nerith::String* nativePathOf(PlayerScript::PlayerToplevel* toplevel, Nerith::ScriptInstance* file);
Nerith::String* urlOf(PlayerScript::PlayerToplevel* toplevel, Nerith::ScriptInstance* file);

}  // namespace runtimefiles
