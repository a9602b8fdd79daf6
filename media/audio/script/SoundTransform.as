// SoundTransform: a volume and the weights of each input channel in each
// output channel. The mixer reads it in percent (value x 100, truncated);
// `pan` is written and read through the two direct weights.

package zarvo.media {
    [native(class = "SoundTransformClass", instance = "SoundTransformObject", gc = "exact")]
    public final class SoundTransform {
        public function SoundTransform(vol:Number = 1, panning:Number = 0);
        public native function get volume():Number;
        public native function set volume(value:Number):void;
        public native function get leftToLeft():Number;
        public native function set leftToLeft(value:Number):void;
        public native function get leftToRight():Number;
        public native function set leftToRight(value:Number):void;
        public native function get rightToRight():Number;
        public native function set rightToRight(value:Number):void;
        public native function get rightToLeft():Number;
        public native function set rightToLeft(value:Number):void;
        // Without cross weights, 1 - leftToLeft squared; else 0.
        public function get pan():Number;
        // Not clamped: a pan outside -1..1 gives NaN for one side.
        public function set pan(value:Number):void;
    }
}
