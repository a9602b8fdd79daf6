// NativeWindowDisplayState: the display states of a native window.

package zarvo.display {
    public final class NativeWindowDisplayState {
        public static const NORMAL:String = "normal";
        public static const MAXIMIZED:String = "maximized";
        public static const MINIMIZED:String = "minimized";

        public function NativeWindowDisplayState();
    }
}
