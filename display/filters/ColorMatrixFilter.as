// ColorMatrixFilter: declared for the tweening library's filter plugins; the filter
// itself comes with the bitmap filters.

package zarvo.filters {
    public final class ColorMatrixFilter extends BitmapFilter {
        public function ColorMatrixFilter(matrix:Array = null);
    }
}
