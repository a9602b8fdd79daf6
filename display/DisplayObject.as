// DisplayObject: the base of every object on a stage. Each one is bound to a
// display node (DisplayObject in the engine) and reads its place on the
// stage through it. Only the engine makes display objects of this class.

package zarvo.display {
    import zarvo.events.EventDispatcher;

    [native(class = "DisplayObjectClass", instance = "DisplayObject", gc = "exact", construct = "abstract-restricted")]
    public class DisplayObject extends EventDispatcher implements IBitmapDrawable {
        public function DisplayObject();
        // The stage the object is on, or null.
        public native function get stage():Stage;
        // The container the object is in, or null.
        public native function get parent():DisplayObjectContainer;
        // The LoaderInfo of the content whose root the object is or is in,
        // or null.
        public native function get loaderInfo():LoaderInfo;
    }
}
