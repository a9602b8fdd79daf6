// RegExp: the pattern engine and the flag accessors are native; the script
// side adds test and the prototype functions.

package {
    [native(class = "RegExpClass", instance = "RegExpObject", construct = "override")]
    public dynamic class RegExp {
        public static const length:int = 1;

        // The class object takes the pattern and the flags.
        public function RegExp(pattern:* = undefined, options:* = undefined);

        public native function get source():String;
        public native function get global():Boolean;
        public native function get ignoreCase():Boolean;
        public native function get multiline():Boolean;
        public native function get lastIndex():int;
        public native function set lastIndex(i:int):void;
        public native function get dotall():Boolean;
        public native function get extended():Boolean;
        // The match array, or null.
        AS3 native function exec(s:String = ""):*;
        AS3 function test(s:String = ""):Boolean;

        static initializer {
            function toString():String;
            function exec(s:* = ""):*;
            function test(s:* = ""):Boolean;
        }
    }
}
