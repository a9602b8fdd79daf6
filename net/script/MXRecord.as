package zarvo.net.dns {
    public class MXRecord extends ResourceRecord {
        public var preference:int;
        public var exchange:String;

        public function MXRecord();
    }
}
