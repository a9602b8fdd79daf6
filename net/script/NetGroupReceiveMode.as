// NetGroupReceiveMode: how a NetGroup member takes a message routed to a group address.

package zarvo.net {
    public final class NetGroupReceiveMode {
        public static const EXACT:String = "exact";
        public static const NEAREST:String = "nearest";

        public function NetGroupReceiveMode();
    }
}
