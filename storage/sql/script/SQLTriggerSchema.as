// SQLTriggerSchema: a trigger and the table it watches.

package zarvo.data {
    public class SQLTriggerSchema extends SQLSchema {
        private var _table:String;

        public function SQLTriggerSchema(database:String, name:String, sql:String, table:String);
        public function get table():String;
    }
}
