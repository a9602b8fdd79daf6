package playertest.messages {
    // var a:Array = new Array(); a.length = length; return a;
    // The VM raises RangeError 2108 for a length that is no array length.
    public function newArray(length:Number):Array;
}
