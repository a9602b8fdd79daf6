// StageAspectRatio: the aspect ratios the stage may keep.

package zarvo.display {
    public final class StageAspectRatio {
        public static const PORTRAIT:String = "portrait";
        public static const LANDSCAPE:String = "landscape";
        public static const ANY:String = "any";

        public function StageAspectRatio();
    }
}
