// DNSResolver: name lookups, which this platform does not offer: isSupported
// is false and every lookup answers with an "error" event 2014.

package zarvo.net.dns {
    import zarvo.events.EventDispatcher;

    public class DNSResolver extends EventDispatcher {
        public function DNSResolver();

        public static function get isSupported():Boolean;
        public function lookup(host:String, recordType:Class):void;
    }
}
