// NativeWindowIcon: a window's icon. The phone's windows show none: the
// images are only kept for script and the size is 0.

package zarvo.desktop {
    public class NativeWindowIcon extends InteractiveIcon {
        private var _windowBitmaps:Array = null;

        public function NativeWindowIcon();
        override public function get bitmaps():Array;
        override public function set bitmaps(value:Array):void;
        override public function get width():int;
        override public function get height():int;
    }
}
