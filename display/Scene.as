// Scene: a scene of a timeline, its name, its frame labels and its length.
// The engine makes these for MovieClip's scenes; script may make its own.

package zarvo.display {
    public final class Scene {
        private var _name:String;
        private var _labels:Array;
        private var _numFrames:int;

        public function Scene(name:String, labels:Array, numFrames:int);
        public function get name():String;
        public function get labels():Array;
        public function get numFrames():int;
    }
}
