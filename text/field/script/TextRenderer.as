// TextRenderer: the player-wide controls of advanced anti-aliasing: the
// override of every field's anti-alias type, the quality level, the display
// mode (always "crt" here) and the tables of cut-offs by font.

package zarvo.text {
    [native(class = "TextRendererClass")]
    public final class TextRenderer {
        public function TextRenderer();

        // "default", "on" or "off".
        public static native function get antiAliasType():String;
        public static native function set antiAliasType(value:String):void;
        public static native function get maxLevel():int;
        public static native function set maxLevel(value:int):void;
        public static native function get displayMode():String;
        public static native function set displayMode(value:String):void;
        // fontStyle "regular", "bold", "italic" or "boldItalic"; colorType
        // "light" or "dark"; the table an Array of CSMSettings.
        public static native function setAdvancedAntiAliasingTable(fontName:String, fontStyle:String,
                                                                   colorType:String,
                                                                   advancedAntiAliasingTable:Array):void;
    }
}
