// NativeWindowSystemChrome: the frames a native window may have.

package zarvo.display {
    public final class NativeWindowSystemChrome {
        public static const NONE:String = "none";
        public static const STANDARD:String = "standard";
        public static const ALTERNATE:String = "alternate";

        public function NativeWindowSystemChrome();
    }
}
