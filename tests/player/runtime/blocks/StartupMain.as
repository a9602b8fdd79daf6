// The document class of the test bundle: it notes its construction and the
// stage's "resize", the application's "status" (code and level) and
// "invoke" (reason and arguments) in the test's log.

package {
    import zarvo.display.MovieClip;
    import zarvo.events.Event;

    public class StartupMain extends MovieClip {
        public function StartupMain();
        public function note(event:Event):void;
    }
}
