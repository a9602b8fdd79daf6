// SQLMode: how SQLConnection.open opens a database file.

package zarvo.data {
    public final class SQLMode {
        public static const CREATE:String = "create";
        public static const READ:String = "read";
        public static const UPDATE:String = "update";
        public function SQLMode();
    }
}
