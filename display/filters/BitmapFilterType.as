// BitmapFilterType: where a bevel or gradient filter draws.

package zarvo.filters {
    public final class BitmapFilterType {
        public static const INNER:String = "inner";
        public static const OUTER:String = "outer";
        public static const FULL:String = "full";

        public function BitmapFilterType();
    }
}
