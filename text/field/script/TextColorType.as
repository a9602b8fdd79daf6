// TextColorType: the colour of text that advanced anti-aliasing tunes for.

package zarvo.text {
    public final class TextColorType {
        public static const DARK_COLOR:String = "dark";
        public static const LIGHT_COLOR:String = "light";

        public function TextColorType();
    }
}
