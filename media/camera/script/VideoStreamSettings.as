// VideoStreamSettings: the size, rate, quality and key-frame spacing asked
// of a stream's video; -1 leaves a value to the camera.

package zarvo.media {
    public class VideoStreamSettings {
        private var m_height:int;
        private var m_width:int;
        private var m_bandwidth:int;
        private var m_quality:int;
        private var m_keyFrameInterval:int;
        private var m_fps:Number;

        public function VideoStreamSettings();
        // Sizes up to 1920, rates up to 60.
        public function setMode(width:int, height:int, fps:Number):void;
        public function setQuality(bandwidth:int, quality:int):void;
        // Up to 300.
        public function setKeyFrameInterval(keyFrameInterval:int):void;
        public function get width():int;
        public function get height():int;
        public function get fps():Number;
        public function get bandwidth():int;
        public function get quality():int;
        public function get keyFrameInterval():int;
        public function get codec():String;
    }
}
