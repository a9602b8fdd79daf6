// SQLUpdateEvent: a row of a table was updated, inserted or deleted.

package zarvo.events {
    [API(661)]
    public class SQLUpdateEvent extends Event {
        public static const UPDATE:String = "update";
        public static const INSERT:String = "insert";
        public static const DELETE:String = "delete";

        private var _table:String;
        private var _rowID:Number;

        public function SQLUpdateEvent(type:String, bubbles:Boolean = false, cancelable:Boolean = false,
                                       table:String = null, rowID:Number = 0);
        override public function clone():Event;
        public function get table():String;
        public function get rowID():Number;
    }
}
