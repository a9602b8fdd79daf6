// BevelFilter: declared for the tweening library's filter plugins; the filter
// itself comes with the bitmap filters.

package zarvo.filters {
    public final class BevelFilter extends BitmapFilter {
        public function BevelFilter(distance:Number = 4, angle:Number = 45, highlightColor:uint = 0xFFFFFF,
                                    highlightAlpha:Number = 1, shadowColor:uint = 0, shadowAlpha:Number = 1,
                                    blurX:Number = 4, blurY:Number = 4, strength:Number = 1, quality:int = 1,
                                    type:String = "inner", knockout:Boolean = false);
    }
}
