// CSMSettings: one row of an advanced anti-aliasing table: the cut-offs of
// the glyph edge at a font size in pixels.

package zarvo.text {
    public final class CSMSettings {
        public var fontSize:Number;
        public var insideCutoff:Number;
        public var outsideCutoff:Number;

        public function CSMSettings(fontSize:Number, insideCutoff:Number, outsideCutoff:Number);
    }
}
