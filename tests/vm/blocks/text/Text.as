package text {
    // The public names the functions reach late-bound, as script compiled
    // without the builtin namespace does (the prototype functions answer).
    // A declaration is what puts a name in the block.
    public dynamic class Names {
        public var exec:*;
        public var test:*;
        public var match:*;
        public var replace:*;
        public var search:*;
        public var split:*;
        public var substr:*;
        public var lastIndex:*;
        public var getStackTrace:*;
        public var throwError:*;
        public var decodeURI:*;
        public var decodeURIComponent:*;
        public var encodeURIComponent:*;
        public var escape:*;
        public var unescape:*;
        // The classes the functions construct and catch.
        public var anError:Error;
        public var aRangeError:RangeError;
        public var aURIError:URIError;
    }

    // new RegExp(source, flags)
    public function pattern(source:String, flags:* = undefined):RegExp;
    // re.exec(s)
    public function execOn(re:RegExp, s:*):*;
    // re.test(s)
    public function testOn(re:RegExp, s:*):Boolean;
    // s.search(p), s.match(p), s.replace(p, r), s.split(p), s.substr(start, len)
    public function searchIn(s:String, p:*):int;
    public function matchIn(s:String, p:*):*;
    public function replaceIn(s:String, p:*, r:*):String;
    public function splitBy(s:String, p:*):Array;
    public function substrOf(s:String, start:Number, len:Number):String;
    // s.match(re); return re.lastIndex;
    public function lastIndexAfterMatch(s:String, re:RegExp):int;
    // s.replace(re, function (m:*):String { calls++; return "-"; }) + calls
    public function countingReplace(s:String, re:RegExp):String {
        activation {
            var calls:int;
        }
        function (m:*, ...rest):String;
    }
    // decodeURI(uri) or decodeURIComponent(uri)
    public function decode(uri:String, component:Boolean):String;
    // encodeURIComponent(s), escape(s), unescape(s) for kind 0, 1, 2
    public function coded(kind:int, s:String):String;
    // String(new RangeError(message))
    public function rangeErrorText(message:*):String;
    // new Error(message).getStackTrace() from inside three nested calls
    public function nestedTrace(depth:int):*;
    // Error.throwError(URIError, index, arg); returns only by throwing
    public function raiseById(index:uint, arg:*):void;
    // try { decodeURI(uri); return "none"; } catch (e:URIError) { return String(e); }
    public function caughtText(uri:String):String;
}
