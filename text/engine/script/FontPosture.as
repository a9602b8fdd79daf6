// FontPosture: the names of upright or italic faces.

package zarvo.text.engine {
    public final class FontPosture {
        public static const NORMAL:String = "normal";
        public static const ITALIC:String = "italic";

        public function FontPosture();
    }
}
