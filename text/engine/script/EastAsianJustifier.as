// EastAsianJustifier: justifies Chinese, Japanese and Korean lines by the
// space around ideographs and punctuation, under the kinsoku rules.

package zarvo.text.engine {
    [native(class = "EastAsianJustifierClass", instance = "EastAsianJustifierObject", gc = "exact")]
    public final class EastAsianJustifier extends TextJustifier {
        public function EastAsianJustifier(locale:String = "ja", lineJustification:String = "allButLast",
                                           justificationStyle:String = "pushInKinsoku");

        public native function get justificationStyle():String;
        public native function set justificationStyle(value:String):void;
        public native function get composeTrailingIdeographicSpaces():Boolean;
        public native function set composeTrailingIdeographicSpaces(value:Boolean):void;

        override public function clone():TextJustifier;
    }
}
