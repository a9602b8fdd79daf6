// SQLViewSchema: a view, described as a table is.

package zarvo.data {
    public class SQLViewSchema extends SQLTableSchema {
        public function SQLViewSchema(database:String, name:String, sql:String, columns:Array);
    }
}
