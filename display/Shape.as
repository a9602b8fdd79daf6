// Shape: a display object without children. So far only constructed (the
// tweening library's frame source); its drawing comes with the display list.

package zarvo.display {
    public class Shape extends DisplayObject {
        public function Shape();
    }
}
