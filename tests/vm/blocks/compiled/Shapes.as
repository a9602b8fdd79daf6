package shapes {
    public interface IArea {
        function area():Number;
    }

    public class Shape implements IArea {
        public static const KIND:String = "shape";
        public static var made:int;

        public var label:String;
        public var sides:int = 0;
        protected var scale:Number = 1;
        public var tag:*;
        public var visible:Boolean = true;

        public function Shape(label:String = "shape");
        public function area():Number;
        public function describe():String;
        public function get size():Number;
        public function set size(value:Number):void;
    }

    public class Square extends Shape {
        public static const SIDES:int = 4;

        public var side:Number;
        public var next:Square;

        public function Square(side:Number);
        override public function area():Number;
        override public function describe():String;
    }

    public class Failure {
        public var code:int;

        public function Failure(code:int);
    }

    // first + second + the count of the rest.
    public function total(first:int, second:int = 10, ...rest):int;
    // The area of any IArea, through its interface.
    public function areaOf(shape:IArea):Number;
    // shape.size = shape.size * factor, by name, then shape.describe() by name.
    public function lateBound(shape:*, factor:Number):*;
    // A function that counts up from `start` each time it is called.
    public function counter(start:int):* {
        activation {
            var count:int;
        }
        function ():int;
    }
    // Calls itself `depth` times, or without end for a negative depth.
    public function recurse(depth:int):int;
    // Throws a Failure (kind 1), a string (kind 2) or nothing, and catches
    // the failure by type, everything else untyped: the caught code, -1, 0.
    public function guarded(kind:int):int;
    // The sum of the values of `o`, by `for each`.
    public function sumValues(o:*):Number;
    // Stores a value in a Square-typed slot (a coercion).
    public function link(square:Square, next:*):*;
}
