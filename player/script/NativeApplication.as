// The application: the one NativeApplication object of a player, which the
// engine makes and tells the runtime's version. What script reads of it
// comes with the native extensions and windows.

package zarvo.desktop {
    import zarvo.events.EventDispatcher;

    [native(class = "NativeApplicationClass", instance = "NativeApplicationObject", gc = "exact", construct = "native")]
    public final class NativeApplication extends EventDispatcher {
        public function NativeApplication();
    }
}
