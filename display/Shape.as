// Shape: a vector drawing without children. Its members come with the display list.

package zarvo.display {
    public class Shape extends DisplayObject {
        public function Shape();
    }
}
