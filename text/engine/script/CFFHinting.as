// CFFHinting: the names of how CFF outlines are hinted.

package zarvo.text.engine {
    public final class CFFHinting {
        public static const NONE:String = "none";
        public static const HORIZONTAL_STEM:String = "horizontalStem";

        public function CFFHinting();
    }
}
