package {
    public dynamic class Object {
        public function Object();
    }

    public dynamic class Class {
    }

    public final class Number {
        public function Number(value:* = 0);
    }
}

package game {
    public interface IMovable {
        function move(dx:Number):void;
    }

    public class Piece {
        public var x:Number;
        public function Piece();
        public function value():Number;
    }

    public final class Runner extends Piece implements IMovable {
        public static var count:Number;
        public function Runner();
        public function move(dx:Number):void;
        public function run(steps:Number = 1):Number {
            activation {
                var left:Number;
            }
            function ():void;
        }
    }

    public function start():void;
}
