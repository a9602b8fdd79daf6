// URLRequest: what a load asks for: the URL, the method, the data (GET
// variables or the body), the content type and the request headers, and for
// application content the transfer settings. The fields live in the engine
// object (URLRequestObject), which every loader reads; the setters check
// what script hands them.

package zarvo.net {
    [native(class = "URLRequestClass", instance = "URLRequestObject", gc = "exact")]
    public final class URLRequest {
        public static const kInvalidParamError:uint = 2004;

        public function URLRequest(url:String = null);

        public native function get url():String;
        public native function set url(value:String):void;
        public native function get data():Object;
        public native function set data(value:Object):void;
        public native function get method():String;
        // ArgumentError 2004 for a value that is no HTTP token; then
        // setMethod's checks.
        public function set method(value:String):void;
        public native function get contentType():String;
        public native function set contentType(value:String):void;
        public native function get requestHeaders():Array;
        // A filtered copy is kept (filterRequestHeaders).
        public function set requestHeaders(value:Array):void;
        // 64 hexadecimal digits, or null.
        public native function get digest():String;
        public native function set digest(value:String):void;

        // Application content only (SecurityError 3205 elsewhere).
        public native function get followRedirects():Boolean;
        public native function set followRedirects(value:Boolean):void;
        public native function get manageCookies():Boolean;
        public native function set manageCookies(value:Boolean):void;
        public native function get useCache():Boolean;
        public native function set useCache(value:Boolean):void;
        public native function get cacheResponse():Boolean;
        public native function set cacheResponse(value:Boolean):void;
        public native function get authenticate():Boolean;
        public native function set authenticate(value:Boolean):void;
        public native function get userAgent():String;
        public native function set userAgent(value:String):void;
        public native function get idleTimeout():Number;
        // RangeError 2006 for a negative value.
        public function set idleTimeout(value:Number):void;

        // Loads of this request go to the URL that `sourceRequest`'s last
        // load was redirected to.
        public native function useRedirectedURL(sourceRequest:URLRequest, wholeURL:Boolean = false,
                                                pattern:* = null, replace:String = null):void;
        // Whether a privileged request refuses a header name: never.
        public function shouldFilterHTTPHeader(name:String):Boolean;

        private native function setMethod(value:String):void;
        private native function setRequestHeaders(value:Array):void;
        private native function _SetIdleTimeout(value:Number):void;
        private function filterRequestHeaders(item:*, index:int, array:Array):Boolean;
    }
}
