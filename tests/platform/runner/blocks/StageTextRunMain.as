// The document class of the runner's StageText bundle: a single-line
// StageText across the top of an unscaled stage, whose focus, keyboard,
// change and key events it notes in the test's log (a change with the
// text it leaves), and the stage's mouseDown.

package {
    import zarvo.display.MovieClip;
    import zarvo.events.Event;
    import zarvo.geom.Rectangle;
    import zarvo.text.StageText;
    import zarvo.text.StageTextInitOptions;

    public class StageTextRunMain extends MovieClip {
        public var field:StageText;
        public function StageTextRunMain();
        public function note(event:Event):void;
        // new StageText(options) over the view port, on this stage.
        public function showField(options:StageTextInitOptions, viewPort:Rectangle):StageText;
    }
}
