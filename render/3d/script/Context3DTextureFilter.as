// Context3DTextureFilter: a sampler's texel filter.

package zarvo.display3D {
    [API(686)]
    public final class Context3DTextureFilter {
        public static const NEAREST:String = "nearest";
        public static const LINEAR:String = "linear";

        public function Context3DTextureFilter();
    }
}
