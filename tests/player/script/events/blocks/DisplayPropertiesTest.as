package playertest.display {
    import zarvo.display.DisplayObject;

    // new cls()
    public function newDisplayObject(cls:Class):DisplayObject;
    // target[name] = value; return target[name];
    public function writeAndRead(target:DisplayObject, name:String, value:*):*;
    // target.name = value;
    public function rename(target:DisplayObject, value:String):void;
}
