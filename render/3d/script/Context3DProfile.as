// Context3DProfile: the feature levels a context is asked for.

package zarvo.display3D {
    [API(682)]
    public final class Context3DProfile {
        public static const BASELINE:String = "baseline";
        public static const BASELINE_CONSTRAINED:String = "baselineConstrained";
        public static const BASELINE_EXTENDED:String = "baselineExtended";

        public function Context3DProfile();
    }
}
