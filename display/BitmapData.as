// BitmapData: the pixels of an image. So far the data of a placed image,
// with its size and whether it has alpha; its other members raise Error
// 1001 until the bitmap display classes are built.

package zarvo.display {
    import zarvo.geom.Rectangle;

    [native(class = "BitmapDataClass", instance = "BitmapDataObject", gc = "exact")]
    public class BitmapData implements IBitmapDrawable {
        public function BitmapData(width:int, height:int, transparent:Boolean = true, fillColor:uint = 4294967295);
        public native function get width():int;
        public native function get height():int;
        public native function get transparent():Boolean;
        public function get rect():Rectangle;
        public function getPixel(x:int, y:int):uint;
        public function getPixel32(x:int, y:int):uint;
        public function setPixel32(x:int, y:int, color:uint):void;
        public function lock():void;
        public function unlock(changeRect:Rectangle = null):void;
        public function clone():BitmapData;
        public function dispose():void;
    }
}
