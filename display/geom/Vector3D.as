// Vector3D: a point or direction in three dimensions with an extra
// component w, a plain value class whose methods are compiled script.

package zarvo.geom {
    public class Vector3D {
        public static const X_AXIS:Vector3D;
        public static const Y_AXIS:Vector3D;
        public static const Z_AXIS:Vector3D;

        public var x:Number;
        public var y:Number;
        public var z:Number;
        public var w:Number;

        public function Vector3D(x:Number = 0, y:Number = 0, z:Number = 0, w:Number = 0);
        public function clone():Vector3D;
        public function dotProduct(a:Vector3D):Number;
        public function crossProduct(a:Vector3D):Vector3D;
        public function get length():Number;
        public function get lengthSquared():Number;
        public function normalize():Number;
        public function scaleBy(s:Number):void;
        public function incrementBy(a:Vector3D):void;
        public function decrementBy(a:Vector3D):void;
        public function add(a:Vector3D):Vector3D;
        public function subtract(a:Vector3D):Vector3D;
        public function negate():void;
        public function equals(toCompare:Vector3D, allFour:Boolean = false):Boolean;
        public function nearEquals(toCompare:Vector3D, tolerance:Number, allFour:Boolean = false):Boolean;
        public function project():void;
        public function toString():String;
        [API(674)]
        public function copyFrom(sourceVector3D:Vector3D):void;
        [API(674)]
        public function setTo(xa:Number, ya:Number, za:Number):void;
        public static function distance(pt1:Vector3D, pt2:Vector3D):Number;
        public static function angleBetween(a:Vector3D, b:Vector3D):Number;
    }
}
