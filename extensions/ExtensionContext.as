// ExtensionContext: the road from an extension's script library to its
// native code. Creating a context runs the extension's context initializer,
// which names the native functions `call` reaches; `dispose` runs the
// context finalizer; native code sends "status" events from any thread,
// which arrive on the main thread.

package zarvo.external {
    import zarvo.events.EventDispatcher;
    import zarvo.filesystem.File;

    [native(class = "ExtensionContextClass", instance = "ExtensionContextObject", gc = "exact")]
    [Event(name = "status", type = "zarvo.events.StatusEvent")]
    public final class ExtensionContext extends EventDispatcher {
        private var m_actionScriptData:Object = null;

        // Contexts are made by createExtensionContext.
        public function ExtensionContext();
        // ArgumentError 2004 for a null id; null for an id no extension has.
        public static function createExtensionContext(extensionID:String, contextType:String):ExtensionContext;
        public static function getExtensionDirectory(extensionID:String):File;
        // IllegalOperationError 3501 after dispose, ArgumentError 3500 for a
        // name the context has no function of, IllegalOperationError 3502
        // for an answer that is no valid value.
        public function call(functionName:String, ...args):Object;
        // IllegalOperationError 3501 after dispose.
        public function get actionScriptData():Object;
        public function set actionScriptData(value:Object):void;
        // The context finalizer runs once; a second dispose does nothing.
        public native function dispose():void;

        private static native function _createExtensionContext(extensionID:String,
                                                               contextType:String):ExtensionContext;
        // TypeError 2007 for a null id, ArgumentError 1508 for an unknown one.
        private static native function _getExtensionDirectory(extensionID:String):String;
        private native function _call(functionName:String, args:Array):Object;
        private native function _disposed():Boolean;
    }
}
