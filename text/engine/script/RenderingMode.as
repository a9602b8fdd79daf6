// RenderingMode: the names of how embedded CFF glyphs are drawn.

package zarvo.text.engine {
    public final class RenderingMode {
        public static const NORMAL:String = "normal";
        public static const CFF:String = "cff";

        public function RenderingMode();
    }
}
