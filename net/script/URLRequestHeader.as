// URLRequestHeader: one header of a request, a name and a value.

package zarvo.net {
    public final class URLRequestHeader {
        public var name:String;
        public var value:String;

        public function URLRequestHeader(name:String = "", value:String = "");
    }
}
