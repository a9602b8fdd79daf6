// SQLTableSchema: a table with its columns (an empty Array when none were
// asked for).

package zarvo.data {
    public class SQLTableSchema extends SQLSchema {
        private var _columns:Array;

        public function SQLTableSchema(database:String, name:String, sql:String, columns:Array);
        public function get columns():Array;
    }
}
