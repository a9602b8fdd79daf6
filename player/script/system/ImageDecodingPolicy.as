// ImageDecodingPolicy: when a loaded image is decoded: when first drawn, or
// before the Loader adds it.

package zarvo.system {
    [API(671, 674)]
    public final class ImageDecodingPolicy {
        public static const ON_DEMAND:String = "onDemand";
        public static const ON_LOAD:String = "onLoad";

        public function ImageDecodingPolicy();
    }
}
