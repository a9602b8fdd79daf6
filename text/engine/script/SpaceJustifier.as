// SpaceJustifier: justifies by stretching the spaces between words, and
// optionally the gaps between letters. Spacings are fractions of a space's
// width, kept in order minimum <= optimum <= maximum.

package zarvo.text.engine {
    [native(class = "SpaceJustifierClass", instance = "SpaceJustifierObject", gc = "exact")]
    public final class SpaceJustifier extends TextJustifier {
        public function SpaceJustifier(locale:String = "en", lineJustification:String = "unjustified",
                                       letterSpacing:Boolean = false);

        public native function get letterSpacing():Boolean;
        public native function set letterSpacing(value:Boolean):void;
        public native function get minimumSpacing():Number;
        public native function set minimumSpacing(value:Number):void;
        public native function get optimumSpacing():Number;
        public native function set optimumSpacing(value:Number):void;
        public native function get maximumSpacing():Number;
        public native function set maximumSpacing(value:Number):void;

        override public function clone():TextJustifier;
        // The three values as they are, without the order checks.
        private native function cloneSpacing(minimum:Number, optimum:Number, maximum:Number):void;
    }
}
