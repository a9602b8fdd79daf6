// NetworkInterface: one network interface of the device, plain data. The
// address and sub-interface lists hold vectors; they are declared untyped
// because a Vector of this library's own classes keeps the library from
// loading.

package zarvo.net {
    public class NetworkInterface {
        public var name:String;
        public var displayName:String;
        public var addresses:Object;
        public var mtu:int;
        public var hardwareAddress:String;
        public var parent:NetworkInterface;
        public var subInterfaces:Object;
        public var active:Boolean;

        public function NetworkInterface();
    }
}
