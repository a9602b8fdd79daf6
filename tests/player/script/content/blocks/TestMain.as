// The document class of the test SWFs: it notes its construction and every
// event it hears (frame events, "added", "addedToStage", its LoaderInfo's
// "init", its one-shot Timer's "timer", and a swipe on the stage with its
// stageY) in the test's log.

package {
    import zarvo.display.MovieClip;
    import zarvo.events.Event;
    import zarvo.utils.Timer;

    public class TestMain extends MovieClip {
        public var timer:Timer;
        public function TestMain();
        public function note(event:Event):void;
        public function noteSwipe(event:Event):void;
    }
}
