// InteractiveObject: a display object that takes mouse, touch and keyboard
// input.

package zarvo.display {
    [native(class = "InteractiveObjectClass", instance = "InteractiveObject", gc = "exact", construct = "abstract-restricted")]
    public class InteractiveObject extends DisplayObject {
        public function InteractiveObject();
    }
}
