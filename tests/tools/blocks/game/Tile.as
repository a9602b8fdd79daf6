package zarvo.game {
    public interface IScorable {
        function get score():int;
        function addPoints(points:int, bonus:Boolean = false):int;
    }

    public class Tile implements IScorable {
        public static const EMPTY:int = 0;
        public static var created:uint;

        public var value:int;
        public var merged:Boolean = false;
        public var label:String = "tile";
        public var x:Number = 0.5;
        public var y:Number;
        protected var owner:Board;
        internal var history:Array;
        private var _score:int;

        public function Tile(value:int = 2);
        public function get score():int;
        public function addPoints(points:int, bonus:Boolean = false):int;
        public function toString():String;
        [Inspectable(category="debug", "verbose")]
        public function describe(...parts):String;
    }
}
