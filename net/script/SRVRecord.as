package zarvo.net.dns {
    public class SRVRecord extends ResourceRecord {
        public var priority:int;
        public var weight:int;
        public var port:int;
        public var target:String;

        public function SRVRecord();
    }
}
