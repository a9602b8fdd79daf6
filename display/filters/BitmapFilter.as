// BitmapFilter: the base of the display filters. Each filter object
// carries a display filter of its kind whose fields its properties read
// and write; a display object's filter list keeps copies of them.

package zarvo.filters {
    [native(class = "BitmapFilterClass", instance = "BitmapFilterObject", gc = "exact", construct = "abstract")]
    public class BitmapFilter {
        public function BitmapFilter();
        // The base filter has nothing to copy.
        public function clone():BitmapFilter;
    }
}
