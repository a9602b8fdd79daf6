// StageVideoAvailability: whether the stage can show stage video.

package zarvo.media {
    public final class StageVideoAvailability {
        public static const AVAILABLE:String = "available";
        public static const UNAVAILABLE:String = "unavailable";

        public function StageVideoAvailability();
    }
}
