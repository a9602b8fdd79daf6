// NetGroupSendMode: the direction a NetGroup routes a message towards its group address.

package zarvo.net {
    public final class NetGroupSendMode {
        public static const NEXT_INCREASING:String = "nextIncreasing";
        public static const NEXT_DECREASING:String = "nextDecreasing";

        public function NetGroupSendMode();
    }
}
