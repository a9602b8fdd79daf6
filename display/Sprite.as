// Sprite: a display object container that script may make. One made by
// `new` gets a display node of its own; one the engine constructs for a
// placed node binds that node.

package zarvo.display {
    [native(class = "SpriteClass", instance = "SpriteObject", gc = "exact")]
    public class Sprite extends DisplayObjectContainer {
        public function Sprite();
    }
}
