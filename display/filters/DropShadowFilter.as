// DropShadowFilter: declared for the tweening library's filter plugins; the filter
// itself comes with the bitmap filters.

package zarvo.filters {
    public final class DropShadowFilter extends BitmapFilter {
        public function DropShadowFilter(distance:Number = 4, angle:Number = 45, color:uint = 0, alpha:Number = 1,
                                         blurX:Number = 4, blurY:Number = 4, strength:Number = 1, quality:int = 1,
                                         inner:Boolean = false, knockout:Boolean = false,
                                         hideObject:Boolean = false);
    }
}
