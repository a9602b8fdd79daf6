package zarvo.net.dns {
    public class PTRRecord extends ResourceRecord {
        public var ptrdName:String;

        public function PTRRecord();
    }
}
