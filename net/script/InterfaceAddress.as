// InterfaceAddress: one address of a network interface, plain data.

package zarvo.net {
    public class InterfaceAddress {
        public var address:String;
        public var broadcast:String;
        public var prefixLength:int;
        public var ipVersion:String;

        public function InterfaceAddress();
    }
}
