// Context3DWrapMode: how a sampler treats coordinates outside 0..1.

package zarvo.display3D {
    [API(686)]
    public final class Context3DWrapMode {
        public static const REPEAT:String = "repeat";
        public static const CLAMP:String = "clamp";

        public function Context3DWrapMode();
    }
}
