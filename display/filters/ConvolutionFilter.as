// ConvolutionFilter: every pixel from its neighbours through a matrix. Not
// built yet: making one raises Error 1001.

package zarvo.filters {
    public class ConvolutionFilter extends BitmapFilter {
        public function ConvolutionFilter(matrixX:Number = 0, matrixY:Number = 0, matrix:Array = null,
                                          divisor:Number = 1, bias:Number = 0, preserveAlpha:Boolean = true,
                                          clamp:Boolean = true, color:uint = 0, alpha:Number = 0);
    }
}
