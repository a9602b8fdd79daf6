// MorphShape: a shape between two ends, placed by a timeline only (script
// may not make one: ArgumentError 2012). Its members come with the display
// list.

package zarvo.display {
    [native(class = "MorphShapeClass", instance = "MorphShapeObject", gc = "exact")]
    public class MorphShape extends DisplayObject {
        public function MorphShape();
    }
}
