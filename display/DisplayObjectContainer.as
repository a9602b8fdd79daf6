// DisplayObjectContainer: a display object with children.

package zarvo.display {
    [native(class = "ContainerClass", instance = "ContainerObject", gc = "exact", construct = "abstract-restricted")]
    public class DisplayObjectContainer extends InteractiveObject {
        public function DisplayObjectContainer();
    }
}
