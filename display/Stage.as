// Stage: the root of a stage's display tree. The engine makes one per
// stage and links it with its display list.

package zarvo.display {
    [native(class = "StageClass", instance = "StageObject", gc = "exact", construct = "abstract-restricted")]
    public class Stage extends DisplayObjectContainer {
        public function Stage();
        // The next render pass sends "render" to the listeners that code of
        // the caller's security context may reach.
        public native function invalidate():void;
    }
}
