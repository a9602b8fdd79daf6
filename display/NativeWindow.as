// NativeWindow: the application's window. On this platform the application
// has one window, which the runtime sets up at start-up; a window made by
// script stays inert. So far its construction only.

package zarvo.display {
    import zarvo.events.EventDispatcher;

    [native(class = "WindowClass", instance = "WindowObject", gc = "exact")]
    public class NativeWindow extends EventDispatcher {
        public function NativeWindow(initOptions:NativeWindowInitOptions);
        private native function _init(initOptions:NativeWindowInitOptions, fromScript:Boolean):void;
    }
}
