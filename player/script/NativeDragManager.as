// NativeDragManager: native drag and drop. The phone starts no drags: a
// drag asked for changes nothing, and no drop action or target is ever
// taken.

package zarvo.desktop {
    import zarvo.display.BitmapData;
    import zarvo.display.InteractiveObject;
    import zarvo.geom.Point;

    [native(class = "NativeDragManagerClass", construct = "none")]
    public final class NativeDragManager {
        public function NativeDragManager();
        public static native function get isSupported():Boolean;
        public static native function get dropAction():String;
        public static native function set dropAction(value:String):void;
        // TypeError 2007 for a null target.
        public static native function acceptDragDrop(target:InteractiveObject):void;
        public static native function get isDragging():Boolean;
        public static native function get dragInitiator():InteractiveObject;
        // TypeError 2007 for a null clipboard.
        public static native function doDrag(dragInitiator:InteractiveObject, clipboard:Clipboard,
                                             dragImage:BitmapData = null, offset:Point = null,
                                             allowedActions:NativeDragOptions = null):void;
    }
}
