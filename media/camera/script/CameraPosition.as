// CameraPosition: where a camera faces.

package zarvo.media {
    public final class CameraPosition {
        public static const FRONT:String = "front";
        public static const BACK:String = "back";
        public static const UNKNOWN:String = "unknown";
    }
}
