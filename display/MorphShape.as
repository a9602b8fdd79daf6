// MorphShape: a shape between two ends, placed by a timeline only. Its members come with the display list.

package zarvo.display {
    public class MorphShape extends DisplayObject {
        public function MorphShape();
    }
}
