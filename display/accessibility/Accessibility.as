// Accessibility: the screen reader services. None is available on this
// platform: it is never active, and asking it for anything raises
// IllegalOperationError 2014.

package zarvo.accessibility {
    import zarvo.display.DisplayObject;

    [native(class = "AccessibilityClass", construct = "none")]
    public final class Accessibility {
        public function Accessibility();

        public static native function get active():Boolean;
        public static native function updateProperties():void;
        public static native function sendEvent(source:DisplayObject, childID:uint, eventType:uint, nonHTML:Boolean = false):void;
    }
}
