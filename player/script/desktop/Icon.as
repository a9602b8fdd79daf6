// Icon: the images of an application icon. The phone's application has no
// icon of its own, so the array is only kept for script.

package zarvo.desktop {
    import zarvo.events.EventDispatcher;

    public class Icon extends EventDispatcher {
        private var _bitmaps:Array = null;

        // super(null);
        public function Icon();
        public function get bitmaps():Array;
        // The array itself is kept, not a copy.
        public function set bitmaps(value:Array):void;
    }
}
