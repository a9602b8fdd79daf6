// H264VideoStreamSettings: the stream settings of H.264 video, with the
// profile and level asked.

package zarvo.media {
    public final class H264VideoStreamSettings extends VideoStreamSettings {
        private var m_profile:String;
        private var m_level:String;

        public function H264VideoStreamSettings();
        // A profile of H264Profile (any case) and a level of H264Level.
        public function setProfileLevel(profile:String, level:String):void;
        public function get profile():String;
        public function get level():String;
        override public function get codec():String;
    }
}
