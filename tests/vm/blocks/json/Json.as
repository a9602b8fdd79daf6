package json {
    public interface INamed {
        function get name():String;
    }

    // Members in a known declaration order: the writer lists the readable
    // public ones that are not [Transient].
    public class Tile implements INamed {
        public var value:int;
        public var merged:Boolean;
        [Transient] public var cache:Object;
        public const kind:String = "tile";
        internal var hidden:int;

        public function Tile(value:int);
        public function get name():String;
        public function set target(t:String):void;
        public function double():int;
    }

    // JSON.parse(text)
    public function parse(text:*):*;
    // JSON.parse(text, reviver)
    public function parseRevived(text:String, reviver:Function):*;
    // JSON.stringify(value, replacer, space)
    public function stringify(value:*, replacer:* = null, space:* = null):String;
    // new Tile(value)
    public function newTile(value:int):Tile;
    // A reviver: odd integers go (undefined), everything else stays.
    public function dropOdd(key:String, value:*):*;
    // A reviver: every member named "a" goes, everything else stays.
    public function dropA(key:String, value:*):*;
    // A replacer: numbers doubled, everything else as it is.
    public function doubled(key:String, value:*):*;
    // A replacer: at the key "1", the prototype of Number gets keyed as its
    // toJSON; every value stays.
    public function arming(key:String, value:*):*;
    // A toJSON method: the prototype of Array gets keyed as its toJSON;
    // gives "armed".
    public function armArrays(key:String):*;
    // A toJSON method that throws the string "boom".
    public function failing(key:String):*;
    // A toJSON method that gives "key=" and its key.
    public function keyed(key:String):*;
    // A function expression, for construction with new: kind 0 returns an
    // object, 1 null, 2 the number 2; any kind first sets this.kind.
    public function expression():Function {
        function (kind:int):*;
    }
}
