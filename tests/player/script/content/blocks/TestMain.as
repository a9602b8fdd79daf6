// The document class of the test SWFs: it notes its construction and every
// event it hears (frame events, "added", "addedToStage", its LoaderInfo's
// "init") in the test's log.

package {
    import zarvo.display.MovieClip;
    import zarvo.events.Event;

    public class TestMain extends MovieClip {
        public function TestMain();
        public function note(event:Event):void;
    }
}
