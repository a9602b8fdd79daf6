// URLRequest: what a load asks for. The networking classes are not built
// yet: constructing one raises Error 1001.

package zarvo.net {
    public final class URLRequest {
        public function URLRequest(url:String = null);
    }
}
