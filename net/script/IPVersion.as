// IPVersion: the names of the two IP versions an interface address has.

package zarvo.net {
    public final class IPVersion {
        public static const IPV4:String = "IPv4";
        public static const IPV6:String = "IPv6";

        public function IPVersion();
    }
}
