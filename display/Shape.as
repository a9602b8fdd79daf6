// Shape: a display object without children that shows a placed shape or
// what script draws through its graphics. One made by `new` shows the
// content's empty synthetic shape.

package zarvo.display {
    [native(class = "ShapeClass", instance = "ShapeObject", gc = "exact")]
    public class Shape extends DisplayObject {
        public function Shape();
        public native function get graphics():Graphics;
    }
}
