// NativeWindowInitOptions: the options a window is made with, kept in the
// engine object.

package zarvo.display {
    [native(class = "WindowInitOptionsClass", instance = "WindowInitOptionsObject", gc = "exact")]
    public class NativeWindowInitOptions {
        // "standard" chrome, not transparent, resizable, maximizable and
        // minimizable.
        public function NativeWindowInitOptions();
        public native function get systemChrome():String;
        public native function set systemChrome(value:String):void;
        public native function get transparent():Boolean;
        public native function set transparent(value:Boolean):void;
        public native function get type():String;
        public native function set type(value:String):void;
        public native function get minimizable():Boolean;
        public native function set minimizable(value:Boolean):void;
        public native function get maximizable():Boolean;
        public native function set maximizable(value:Boolean):void;
        public native function get resizable():Boolean;
        public native function set resizable(value:Boolean):void;
        public native function get owner():NativeWindow;
        public native function set owner(value:NativeWindow):void;
        public native function get renderMode():String;
        public native function set renderMode(value:String):void;
    }
}
