// Mouse: the pointer's cursor, for content that chooses its shape, hides
// or shows it, or registers cursors of its own. The class's cursor manager
// does the work; on a platform without a pointer cursor (this one) the
// cursor reads null and setting it does nothing.

package zarvo.ui {
    [native(class = "MouseClass", gc = "exact")]
    public final class Mouse {
        public function Mouse();
        public static native function hide():void;
        public static native function show():void;
        public static native function get supportsCursor():Boolean;
        public static native function get cursor():String;
        public static native function set cursor(value:String):void;
        public static native function registerCursor(name:String, cursor:MouseCursorData):void;
        public static native function unregisterCursor(name:String):void;
        public static native function get supportsNativeCursor():Boolean;
    }
}
