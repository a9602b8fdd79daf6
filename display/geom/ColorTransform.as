// ColorTransform: four multipliers and four offsets of a display object's
// colours. Declared for the tweening library's colour plugins; its members
// come with the display list's geometry classes.

package zarvo.geom {
    public class ColorTransform {
        public function ColorTransform(redMultiplier:Number = 1, greenMultiplier:Number = 1,
                                       blueMultiplier:Number = 1, alphaMultiplier:Number = 1,
                                       redOffset:Number = 0, greenOffset:Number = 0, blueOffset:Number = 0,
                                       alphaOffset:Number = 0);
    }
}
