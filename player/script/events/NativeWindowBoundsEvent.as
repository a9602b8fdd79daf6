// NativeWindowBoundsEvent: a window is moving or resizing, or did, with its
// bounds before and after.

package zarvo.events {
    import zarvo.geom.Rectangle;

    [API(661)]
    public class NativeWindowBoundsEvent extends Event {
        public static const MOVING:String = "moving";
        public static const MOVE:String = "move";
        public static const RESIZING:String = "resizing";
        public static const RESIZE:String = "resize";

        private var m_beforeBounds:Rectangle;
        private var m_afterBounds:Rectangle;

        public function NativeWindowBoundsEvent(type:String, bubbles:Boolean = false, cancelable:Boolean = false,
                                                beforeBounds:Rectangle = null, afterBounds:Rectangle = null);
        override public function clone():Event;
        override public function toString():String;
        public function get beforeBounds():Rectangle;
        public function get afterBounds():Rectangle;
    }
}
