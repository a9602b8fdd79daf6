// SQLTransactionLockType: the locks a transaction that SQLConnection.begin opens may take.

package zarvo.data {
    public final class SQLTransactionLockType {
        public static const DEFERRED:String = "deferred";
        public static const EXCLUSIVE:String = "exclusive";
        public static const IMMEDIATE:String = "immediate";
        public function SQLTransactionLockType();
    }
}
