// ID3Info: the tags of an MP3 sound. Dynamic: every ID3v2 text frame is
// also stored under its own four-letter id.

package zarvo.media {
    public final dynamic class ID3Info {
        public var songName:String;
        public var artist:String;
        public var album:String;
        public var year:String;
        public var comment:String;
        public var genre:String;
        public var track:String;

        public function ID3Info();
    }
}
