// ElementFormat: how a run of the text engine looks (size, colour,
// baselines, tracking, typographic options, locale) and the font
// description it uses. Frozen once a content element takes it.

package zarvo.text.engine {
    [native(class = "ElementFormatClass", instance = "ElementFormatObject", gc = "exact")]
    public final class ElementFormat {
        public function ElementFormat(fontDescription:FontDescription = null, fontSize:Number = 12,
                                      color:uint = 0, alpha:Number = 1, textRotation:String = "auto",
                                      dominantBaseline:String = "roman",
                                      alignmentBaseline:String = "useDominantBaseline",
                                      baselineShift:Number = 0, kerning:String = "on",
                                      trackingRight:Number = 0, trackingLeft:Number = 0,
                                      locale:String = "en", breakOpportunity:String = "auto",
                                      digitCase:String = "default", digitWidth:String = "default",
                                      ligatureLevel:String = "common", typographicCase:String = "default");

        public native function get fontDescription():FontDescription;
        public native function set fontDescription(value:FontDescription):void;
        // Pixels.
        public native function get fontSize():Number;
        public native function set fontSize(value:Number):void;
        // 0xRRGGBB.
        public native function get color():uint;
        public native function set color(value:uint):void;
        public native function get alpha():Number;
        public native function set alpha(value:Number):void;
        public native function get textRotation():String;
        public native function set textRotation(value:String):void;
        public native function get dominantBaseline():String;
        public native function set dominantBaseline(value:String):void;
        public native function get alignmentBaseline():String;
        public native function set alignmentBaseline(value:String):void;
        // Pixels, positive moves down.
        public native function get baselineShift():Number;
        public native function set baselineShift(value:Number):void;
        public native function get kerning():String;
        public native function set kerning(value:String):void;
        public native function get trackingRight():Number;
        public native function set trackingRight(value:Number):void;
        public native function get trackingLeft():Number;
        public native function set trackingLeft(value:Number):void;
        public native function get locale():String;
        public native function set locale(value:String):void;
        public native function get breakOpportunity():String;
        public native function set breakOpportunity(value:String):void;
        public native function get digitCase():String;
        public native function set digitCase(value:String):void;
        public native function get digitWidth():String;
        public native function set digitWidth(value:String):void;
        public native function get ligatureLevel():String;
        public native function set ligatureLevel(value:String):void;
        public native function get typographicCase():String;
        public native function set typographicCase(value:String):void;
        public native function get locked():Boolean;
        public native function set locked(value:Boolean):void;

        // An unlocked copy over an unlocked copy of the description.
        public function clone():ElementFormat;
        public native function getFontMetrics():FontMetrics;
    }
}
