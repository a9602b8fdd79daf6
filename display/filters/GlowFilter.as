// GlowFilter: declared for the tweening library's filter plugins; the filter
// itself comes with the bitmap filters.

package zarvo.filters {
    public final class GlowFilter extends BitmapFilter {
        public function GlowFilter(color:uint = 0xFF0000, alpha:Number = 1, blurX:Number = 6, blurY:Number = 6,
                                   strength:Number = 2, quality:int = 1, inner:Boolean = false,
                                   knockout:Boolean = false);
    }
}
