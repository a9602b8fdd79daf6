// Bitmap: an image shown in the display list. So far the Bitmap of a placed
// image (a loaded image's content) and the bitmap data it shows; drawing and
// the rest of its members come with the bitmap display classes.

package zarvo.display {
    [native(class = "BitmapClass", instance = "BitmapObject", gc = "exact")]
    public class Bitmap extends DisplayObject {
        // Error 1001 for a Bitmap made by script (not built yet).
        public function Bitmap(bitmapData:BitmapData = null, pixelSnapping:String = "auto",
                               smoothing:Boolean = false);
        public native function get bitmapData():BitmapData;
    }
}
