// SQLSchemaResult: the schema objects one load found, by kind (each an
// empty Array when there are none).

package zarvo.data {
    public class SQLSchemaResult {
        private var _tables:Array;
        private var _views:Array;
        private var _indices:Array;
        private var _triggers:Array;

        public function SQLSchemaResult(tables:Array, views:Array, indices:Array, triggers:Array);
        public function get tables():Array;
        public function get views():Array;
        public function get indices():Array;
        public function get triggers():Array;
    }
}
