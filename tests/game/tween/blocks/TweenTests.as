package tweentest {
    // Notes each call as its arguments joined with ",".
    public class Recorder {
        public var calls:Array;

        public function Recorder();
        public function note(...args):void;
    }

    // A sealed target with declared properties.
    public class Box {
        public var x:Number = 0;
        public var y:Number = 0;
        public var rotation:Number = 0;
        public var alpha:Number = 1;
        public var visible:Boolean = true;
        public var color:uint = 0;

        public function Box();
    }
}
