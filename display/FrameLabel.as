// FrameLabel: a label of a frame of a timeline; "frameLabel" listeners are
// registered only on these.

package zarvo.display {
    import zarvo.events.EventDispatcher;

    [native(class = "FrameLabelClass", instance = "FrameLabelObject", gc = "exact")]
    public final class FrameLabel extends EventDispatcher {
        public function FrameLabel(name:String, frame:int);
        private native function ctor(name:String, frame:int):void;
        public native function get name():String;
        public native function get frame():int;
    }
}
