// BlurFilter: a box blur repeated `quality` times in each direction.

package zarvo.filters {
    [native(class = "BlurFilterClass", instance = "BlurFilterObject", gc = "exact")]
    public final class BlurFilter extends BitmapFilter {
        public function BlurFilter(blurX:Number = 4, blurY:Number = 4, quality:int = 1);
        override public function clone():BitmapFilter;
        // Clamped to 0..255.
        public native function get blurX():Number;
        public native function set blurX(value:Number):void;
        public native function get blurY():Number;
        public native function set blurY(value:Number):void;
        // Clamped to 0..15.
        public native function get quality():int;
        public native function set quality(value:int):void;
    }
}
