// TabStop: where a tab of a text block's lines stops, and how text lines
// up there.

package zarvo.text.engine {
    [native(class = "TabStopClass", instance = "TabStopObject", gc = "exact")]
    public final class TabStop {
        public function TabStop(alignment:String = "start", position:Number = 0, decimalAlignmentToken:String = "");

        public native function get alignment():String;
        public native function set alignment(value:String):void;
        // Pixels, never negative.
        public native function get position():Number;
        public native function set position(value:Number):void;
        public native function get decimalAlignmentToken():String;
        public native function set decimalAlignmentToken(value:String):void;
    }
}
