// Bitmap: a BitmapData shown in the display list, with its pixel snapping
// and smoothing.

package zarvo.display {
    [native(class = "BitmapClass", instance = "BitmapObject", gc = "exact")]
    public class Bitmap extends DisplayObject {
        public function Bitmap(bitmapData:BitmapData = null, pixelSnapping:String = "auto",
                               smoothing:Boolean = false);
        public native function get bitmapData():BitmapData;
        public native function set bitmapData(value:BitmapData):void;
        public native function get pixelSnapping():String;
        public native function set pixelSnapping(value:String):void;
        public native function get smoothing():Boolean;
        public native function set smoothing(value:Boolean):void;
    }
}
