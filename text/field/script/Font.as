// Font: the script view of a font. Lists the embedded fonts of the running
// content, and on request the device's font families, and answers whether
// a font has glyphs for a string.

package zarvo.text {
    [native(class = "FontClass", instance = "FontObject", gc = "exact")]
    public class Font {
        public function Font();

        // Null until known: a Font of a class without a font character
        // stays unknown.
        public native function get fontName():String;
        // "regular", "bold", "italic" or "boldItalic".
        public native function get fontStyle():String;
        // "embedded", "embeddedCFF" or "device".
        public native function get fontType():String;
        public native function hasGlyphs(str:String):Boolean;

        public static native function enumerateFonts(enumerateDeviceFonts:Boolean = false):Array;
        public static native function registerFont(font:Class):void;
    }
}
