// TextJustifier: the base of the justifiers a text block spaces its lines
// with; it only holds settings, and picks a justifier for a locale.

package zarvo.text.engine {
    [native(class = "TextJustifierClass", instance = "TextJustifierObject", gc = "exact")]
    public class TextJustifier {
        // ArgumentError 2012 when made as TextJustifier itself.
        public function TextJustifier(locale:String, lineJustification:String);

        // At least two units.
        private native function setLocale(value:String):void;
        public native function get locale():String;
        public native function get lineJustification():String;
        public native function set lineJustification(value:String):void;

        // Null here: each justifier copies itself.
        public function clone():TextJustifier;
        // East Asian for "zh", "ja" and "ko", else spaces.
        public static function getJustifierForLocale(locale:String):TextJustifier;
    }
}
