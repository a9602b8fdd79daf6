// ColorMatrixFilter: every pixel's colour through a 4 × 5 matrix.

package zarvo.filters {
    [native(class = "ColorMatrixFilterClass", instance = "ColorMatrixFilterObject", gc = "exact")]
    public final class ColorMatrixFilter extends BitmapFilter {
        public function ColorMatrixFilter(matrix:Array = null);
        override public function clone():BitmapFilter;
        // Twenty numbers, row by row; missing ones read 0.
        public native function get matrix():Array;
        public native function set matrix(value:Array):void;
    }
}
