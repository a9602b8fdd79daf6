// Multitouch: how touches reach content: as touch events ("touchPoint"),
// as gesture events ("gesture") or as neither ("none"); and what the
// device can follow.

package zarvo.ui {
    [native(class = "MultitouchClass", construct = "none")]
    public final class Multitouch {
        public function Multitouch();

        public static native function get inputMode():String;
        public static native function set inputMode(value:String):void;
        public static native function get supportsTouchEvents():Boolean;
        public static native function get supportsGestureEvents():Boolean;
        public static native function get supportedGestures():Vector.<String>;
        public static native function get maxTouchPoints():int;
        public static native function get mapTouchToMouse():Boolean;
        public static native function set mapTouchToMouse(value:Boolean):void;
    }
}
