// BlurFilter: declared for the tweening library's filter plugins; the filter
// itself comes with the bitmap filters.

package zarvo.filters {
    public final class BlurFilter extends BitmapFilter {
        public function BlurFilter(blurX:Number = 4, blurY:Number = 4, quality:int = 1);
    }
}
