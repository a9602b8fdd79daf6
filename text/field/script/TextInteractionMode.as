// TextInteractionMode: how a field on a touch screen reacts to presses.

package zarvo.text {
    public final class TextInteractionMode {
        public static const NORMAL:String = "normal";
        public static const SELECTION:String = "selection";

        public function TextInteractionMode();
    }
}
