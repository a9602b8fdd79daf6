// StyleSheet: named styles for text fields, read from CSS text or set one
// by one. Each style is kept twice: as the plain object given (read back by
// getStyle) and as the TextFormat it transforms into (what fields apply).
// Names compare without ASCII case. A change re-reads every text field that
// shows this sheet.

package zarvo.text {
    import zarvo.events.EventDispatcher;

    [native(class = "StyleSheetClass", instance = "StyleSheetObject", gc = "exact")]
    public class StyleSheet extends EventDispatcher {
        public function StyleSheet();

        // A copy of the style, or null.
        public function getStyle(styleName:String):Object;
        public function setStyle(styleName:String, styleObject:Object):void;
        public function clear():void;
        public function get styleNames():Array;
        // Malformed CSS changes nothing.
        public function parseCSS(CSSText:String):void;
        // The TextFormat a style object gives; null for null.
        public function transform(formatObject:Object):TextFormat;

        private native function get _styles():Object;
        private native function set _styles(value:Object):void;
        private native function _update():void;
        private native function _parseCSSInternal(cssText:String):Object;
        private native function _parseCSSFontFamily(fontFamily:String):String;
        private native function _parseColor(color:String):uint;
    }
}
