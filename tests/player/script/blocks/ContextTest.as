package playertest.context {
    // What the player's natives see of the running code, asked from within
    // it: the running content and security context are noted for the test.
    public function noteCurrentContext():void;
    // throwNow() from one call deeper.
    public function throwFromDeep():void;
    // throw new RangeError("thrown by script", 7);
    public function throwNow():void;
}
