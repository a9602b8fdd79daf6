// Screen: the device's screens, their bounds, the part of them not taken by
// the system's bars, and their colour depth. The phone has one screen; only
// the engine makes Screen objects.

package zarvo.display {
    import zarvo.events.EventDispatcher;
    import zarvo.geom.Rectangle;

    [native(class = "ScreenClass", instance = "ScreenObject", gc = "exact", construct = "native")]
    public final class Screen extends EventDispatcher {
        // super(null);
        public function Screen();
        public static native function get screens():Array;
        public static native function get mainScreen():Screen;
        public static native function getScreensForRectangle(rect:Rectangle):Array;
        public native function get bounds():Rectangle;
        public native function get visibleBounds():Rectangle;
        public native function get colorDepth():int;
    }
}
