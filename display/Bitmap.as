// Bitmap: an image. Its members come with the display list.

package zarvo.display {
    public class Bitmap extends DisplayObject {
        public function Bitmap();
    }
}
