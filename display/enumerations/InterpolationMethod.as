// InterpolationMethod: the colour spaces gradients interpolate in.

package zarvo.display {
    public final class InterpolationMethod {
        public static const RGB:String = "rgb";
        public static const LINEAR_RGB:String = "linearRGB";

        public function InterpolationMethod();
    }
}
