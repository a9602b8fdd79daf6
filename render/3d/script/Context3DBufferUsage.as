// Context3DBufferUsage: how often a buffer's contents change.

package zarvo.display3D {
    [API(694)]
    public final class Context3DBufferUsage {
        public static const STATIC_DRAW:String = "staticDraw";
        public static const DYNAMIC_DRAW:String = "dynamicDraw";

        public function Context3DBufferUsage();
    }
}
