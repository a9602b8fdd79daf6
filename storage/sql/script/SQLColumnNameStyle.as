// SQLColumnNameStyle: how the rows of a result name their columns.

package zarvo.data {
    public final class SQLColumnNameStyle {
        public static const DEFAULT:String = "default";
        public static const LONG:String = "long";
        public static const SHORT:String = "short";
        public function SQLColumnNameStyle();
    }
}
