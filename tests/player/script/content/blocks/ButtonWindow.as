// The window symbol of the button test SWF: two buttons, a labelled clip and
// a text field, placed by its own timeline. Its constructor finds them by
// declared field and by name, notes what it found and listens for the
// buttons' clicks.

package playertest.content {
    import zarvo.display.MovieClip;
    import zarvo.display.SimpleButton;
    import zarvo.events.Event;
    import zarvo.text.TextField;

    public dynamic class ButtonWindow extends MovieClip {
        public var okButton:SimpleButton;
        public var caption:TextField;
        public function ButtonWindow();
        public function noteClick(event:Event):void;
    }
}
