// Matrix: a two-dimensional affine transform mapping (x, y) to
// (a·x + c·y + tx, b·x + d·y + ty), a plain value class of the script
// library whose methods are compiled script.

package zarvo.geom {
    public class Matrix {
        public var a:Number;
        public var b:Number;
        public var c:Number;
        public var d:Number;
        public var tx:Number;
        public var ty:Number;

        public function Matrix(a:Number = 1, b:Number = 0, c:Number = 0, d:Number = 1, tx:Number = 0,
                               ty:Number = 0);
        public function clone():Matrix;
        public function concat(m:Matrix):void;
        public function invert():void;
        public function identity():void;
        public function createBox(scaleX:Number, scaleY:Number, rotation:Number = 0, tx:Number = 0,
                                  ty:Number = 0):void;
        public function createGradientBox(width:Number, height:Number, rotation:Number = 0, tx:Number = 0,
                                          ty:Number = 0):void;
        public function rotate(angle:Number):void;
        public function translate(dx:Number, dy:Number):void;
        public function scale(sx:Number, sy:Number):void;
        public function deltaTransformPoint(point:Point):Point;
        public function transformPoint(point:Point):Point;
        public function toString():String;
        [API(674)]
        public function copyFrom(sourceMatrix:Matrix):void;
        [API(674)]
        public function setTo(aa:Number, ba:Number, ca:Number, da:Number, txa:Number, tya:Number):void;
    }
}
