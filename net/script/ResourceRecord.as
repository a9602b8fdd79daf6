// ResourceRecord and its kinds: the records a lookup would give, plain data
// that script may make and fill itself.

package zarvo.net.dns {
    public class ResourceRecord {
        public var name:String;
        public var ttl:int;

        public function ResourceRecord();
    }
}
