// The document class of the runner's input bundle: it notes the stage's
// pointer, key, full-screen, stage-video and orientation events and the
// application's lifecycle events in the test's log, and the clicks that
// land on its own content; the F key asks for full screen, the O key turns
// the stage to its right.

package {
    import zarvo.display.MovieClip;
    import zarvo.events.Event;

    public class RunnerInputMain extends MovieClip {
        public function RunnerInputMain();
        public function note(event:Event):void;
        // Only what lands on the root's own content (the square).
        public function noteAtRoot(event:Event):void;
    }
}
