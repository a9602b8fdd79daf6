// AntiAliasType: the glyph renderer a field asks for.

package zarvo.text {
    public final class AntiAliasType {
        public static const NORMAL:String = "normal";
        public static const ADVANCED:String = "advanced";

        public function AntiAliasType();
    }
}
