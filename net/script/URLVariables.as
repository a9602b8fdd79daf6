// URLVariables: the name/value pairs of a URL-encoded query as dynamic
// properties. A name met more than once while decoding collects its values
// in an Array.

package zarvo.net {
    public dynamic class URLVariables {
        // decode(source) unless source is null.
        public function URLVariables(source:String = null);
        // Error 2101 for a pair without "=" (the pairs before it stay).
        public function decode(source:String):void;
        // name=value pairs joined by "&", escaped by escapeMultiByte.
        public function toString():String;
        // "+" as a space, then unescapeMultiByte.
        private function _unescape(value:String):String;
    }
}
