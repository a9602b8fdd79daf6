// GradientBevelFilter: a bevel coloured by a gradient. Not built yet:
// making one raises Error 1001.

package zarvo.filters {
    public final class GradientBevelFilter extends BitmapFilter {
        public function GradientBevelFilter(distance:Number = 4, angle:Number = 45, colors:Array = null,
                                            alphas:Array = null, ratios:Array = null, blurX:Number = 4,
                                            blurY:Number = 4, strength:Number = 1, quality:int = 1,
                                            type:String = "inner", knockout:Boolean = false);
    }
}
