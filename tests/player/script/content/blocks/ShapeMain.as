// A shape, which cannot be a document class.

package playertest.content {
    import zarvo.display.Shape;

    public class ShapeMain extends Shape {
        public function ShapeMain();
    }
}
