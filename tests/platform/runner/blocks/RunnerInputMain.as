// The document class of the runner's input bundle: it notes the stage's
// pointer and key events and the application's lifecycle events in the
// test's log.

package {
    import zarvo.display.MovieClip;
    import zarvo.events.Event;

    public class RunnerInputMain extends MovieClip {
        public function RunnerInputMain();
        public function note(event:Event):void;
    }
}
