// H264Profile: the H.264 profiles a stream may ask for.

package zarvo.media {
    public final class H264Profile {
        public static const BASELINE:String = "baseline";
        public static const MAIN:String = "main";

        public function H264Profile();
    }
}
