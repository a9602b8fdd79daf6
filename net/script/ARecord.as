package zarvo.net.dns {
    public class ARecord extends ResourceRecord {
        public var address:String;

        public function ARecord();
    }
}
