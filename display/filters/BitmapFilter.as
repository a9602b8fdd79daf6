// BitmapFilter: declared for the tweening library's filter plugins; the filter
// itself comes with the bitmap filters.

package zarvo.filters {
    public class BitmapFilter {
        public function BitmapFilter();
    }
}
