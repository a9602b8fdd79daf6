// TabAlignment: the names of how text lines up at a tab stop.

package zarvo.text.engine {
    public final class TabAlignment {
        public static const START:String = "start";
        public static const CENTER:String = "center";
        public static const END:String = "end";
        public static const DECIMAL:String = "decimal";

        public function TabAlignment();
    }
}
