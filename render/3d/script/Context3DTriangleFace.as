// Context3DTriangleFace: the faces culling and the stencil test name.

package zarvo.display3D {
    [API(674)]
    public final class Context3DTriangleFace {
        public static const NONE:String = "none";
        public static const BACK:String = "back";
        public static const FRONT:String = "front";
        public static const FRONT_AND_BACK:String = "frontAndBack";

        public function Context3DTriangleFace();
    }
}
