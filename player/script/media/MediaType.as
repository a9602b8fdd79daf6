// MediaType: the kinds of media the camera interface and the photo library
// hand over.

package zarvo.media {
    public final class MediaType {
        public static const IMAGE:String = "image";
        public static const VIDEO:String = "video";

        public function MediaType();
    }
}
