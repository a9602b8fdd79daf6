// Context3DMipFilter: a sampler's mip level filter.

package zarvo.display3D {
    [API(686)]
    public final class Context3DMipFilter {
        public static const MIPNONE:String = "mipnone";
        public static const MIPNEAREST:String = "mipnearest";
        public static const MIPLINEAR:String = "miplinear";

        public function Context3DMipFilter();
    }
}
