// What the device's touch screen is driven by (Capabilities.touchscreenType).

package zarvo.system {
    public final class TouchscreenType {
        public static const FINGER:String = "finger";
        public static const STYLUS:String = "stylus";
        public static const NONE:String = "none";

        public function TouchscreenType();
    }
}
