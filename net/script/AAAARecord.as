package zarvo.net.dns {
    public class AAAARecord extends ResourceRecord {
        public var address:String;

        public function AAAARecord();
    }
}
