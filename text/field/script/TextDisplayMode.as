// TextDisplayMode: the display that sub-pixel text is drawn for.

package zarvo.text {
    public final class TextDisplayMode {
        public static const LCD:String = "lcd";
        public static const CRT:String = "crt";
        public static const DEFAULT:String = "default";

        public function TextDisplayMode();
    }
}
