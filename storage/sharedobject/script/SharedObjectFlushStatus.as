// SharedObjectFlushStatus: the answers of SharedObject.flush.

package zarvo.net {
    public final class SharedObjectFlushStatus {
        public static const FLUSHED:String = "flushed";
        public static const PENDING:String = "pending";
        public function SharedObjectFlushStatus();
    }
}
