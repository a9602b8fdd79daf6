// MorphShape: a shape between two ends, placed by a timeline only (script
// may not make one: ArgumentError 2012). Its constructor runs the base
// constructor only; every member is DisplayObject's.

package zarvo.display {
    [native(class = "MorphShapeClass", instance = "MorphShapeObject", gc = "exact")]
    public class MorphShape extends DisplayObject {
        public function MorphShape();
    }
}
