// SQLSchema: one object of a database's schema, its database, name and the
// SQL that made it.

package zarvo.data {
    public class SQLSchema {
        private var _db:String;
        private var _name:String;
        private var _sql:String;

        public function SQLSchema(database:String, name:String, sql:String);
        public function get database():String;
        public function get name():String;
        public function get sql():String;
    }
}
