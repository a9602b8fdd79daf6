package {
    [native(class="ObjectClass")]
    public dynamic class Object {
        public function Object();
    }

    public dynamic class Class {
    }

    [native(class="NumberClass", instance="double")]
    public final class Number {
        public function Number(value:* = 0);
    }

    public interface IShape {
        function area():Number;
    }

    [native(class="BoxClass", instance="BoxObject", construct="native")]
    public class Box implements IShape {
        public var width:Number;
        public function Box();
        public function area():Number;
        public native function scale(factor:Number):Number;
    }

    // A script class below a native one: its instances are as large as a Box.
    public class Crate extends Box {
        public var label:Number;
        public function Crate();
    }

    public dynamic class Note {
        public function Note();
    }

    [native("Toplevel::measure")]
    public native function measure(value:Number):Number;
}
