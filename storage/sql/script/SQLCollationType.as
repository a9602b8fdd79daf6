// SQLCollationType: the collations a column schema names as its default.

package zarvo.data {
    public final class SQLCollationType {
        public static const BINARY:String = "binary";
        public static const NO_CASE:String = "noCase";
        public function SQLCollationType();
    }
}
