// Point: a position in two dimensions, a plain value class of the script
// library whose methods are compiled script.

package zarvo.geom {
    public class Point {
        public var x:Number;
        public var y:Number;

        public function Point(x:Number = 0, y:Number = 0);
        public function get length():Number;
        public function clone():Point;
        public function offset(dx:Number, dy:Number):void;
        public function equals(toCompare:Point):Boolean;
        public function subtract(v:Point):Point;
        public function add(v:Point):Point;
        public function normalize(thickness:Number):void;
        public function toString():String;
        [API(674)]
        public function copyFrom(sourcePoint:Point):void;
        [API(674)]
        public function setTo(xa:Number, ya:Number):void;
        public static function interpolate(pt1:Point, pt2:Point, f:Number):Point;
        public static function distance(pt1:Point, pt2:Point):Number;
        public static function polar(len:Number, angle:Number):Point;
    }
}
