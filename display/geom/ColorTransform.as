// ColorTransform: four multipliers and four offsets of a display object's
// colours; each channel becomes channel × multiplier + offset. A plain
// value class whose methods are compiled script; the engine reads and
// writes its eight fields.

package zarvo.geom {
    public class ColorTransform {
        public var redMultiplier:Number;
        public var greenMultiplier:Number;
        public var blueMultiplier:Number;
        public var alphaMultiplier:Number;
        public var redOffset:Number;
        public var greenOffset:Number;
        public var blueOffset:Number;
        public var alphaOffset:Number;

        public function ColorTransform(redMultiplier:Number = 1, greenMultiplier:Number = 1,
                                       blueMultiplier:Number = 1, alphaMultiplier:Number = 1,
                                       redOffset:Number = 0, greenOffset:Number = 0, blueOffset:Number = 0,
                                       alphaOffset:Number = 0);
        // The three colour offsets as 0xRRGGBB; setting it makes the three
        // colour multipliers 0.
        public function get color():uint;
        public function set color(newColor:uint):void;
        // Applies second first, then this transform.
        public function concat(second:ColorTransform):void;
        public function toString():String;
    }
}
