// NetGroupReplicationStrategy: the order in which a NetGroup fetches the objects it wants.

package zarvo.net {
    public final class NetGroupReplicationStrategy {
        public static const RAREST_FIRST:String = "rarestFirst";
        public static const LOWEST_FIRST:String = "lowestFirst";

        public function NetGroupReplicationStrategy();
    }
}
