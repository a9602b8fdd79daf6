// FontWeight: the names of regular or bold faces.

package zarvo.text.engine {
    public final class FontWeight {
        public static const NORMAL:String = "normal";
        public static const BOLD:String = "bold";

        public function FontWeight();
    }
}
