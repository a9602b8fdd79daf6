// NetworkInfo: the device's network interfaces, which this platform does not
// report: isSupported is false, there is no instance, and making one raises
// ArgumentError 2012. findInterfaces (null here) is declared untyped, as
// NetworkInterface's lists are.

package zarvo.net {
    import zarvo.events.EventDispatcher;

    public class NetworkInfo extends EventDispatcher {
        public function NetworkInfo();

        public static function get isSupported():Boolean;
        public static function get networkInfo():NetworkInfo;
        public function findInterfaces():Object;
    }
}
