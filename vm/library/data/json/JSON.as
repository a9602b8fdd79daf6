// JSON: the scanner and the serializer are native; parse and stringify check
// and prepare their arguments, and Walker runs a reviver over a parsed value.

package {
    [native(class = "JSONClass", construct = "none")]
    public final class JSON {
        // The builtin namespace, for the natives' calls of builtin methods.
        private static const as3ns:Namespace;

        public function JSON();

        private static native function parseCore(text:String):Object;
        private static native function stringifySpecializedToString(value:Object, replacerArray:Array, replacerFunction:Function, gap:String):String;
        public static function parse(text:String, reviver:Function = null):Object;
        public static function stringify(value:Object, replacer:* = null, space:* = null):String;
        private static function computePropertyList(r:Array):Array;
    }

    // Calls a reviver on every value of a parsed tree, children first.
    internal final class Walker {
        internal var reviver:Function;

        public function Walker(reviver:Function);
        internal function walk(holder:Object, name:String):*;
    }
}
