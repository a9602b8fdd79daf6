package textnatives {
    // function (a:Number, b:Number):Number { return a - b; }
    public function byValue(a:Number, b:Number):Number;
    // var o:Object; for (var i:int = 0; i < count; i++) o = {x: i, y: i, z: i};
    public function makeObjects(count:int):void;
    // function (match:String, index:int, input:String):String { return match; }
    public function sameWord(match:String, index:int, input:String):String;
}
