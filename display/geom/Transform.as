// Transform: a display object's matrix and colour transform. Declared for
// the tweening library's colour plugins; its members come with the display
// list's geometry classes.

package zarvo.geom {
    import zarvo.display.DisplayObject;

    public class Transform {
        public function Transform(displayObject:DisplayObject);
    }
}
