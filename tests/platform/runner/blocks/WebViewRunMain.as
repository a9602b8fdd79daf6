// The document class of the runner's web view bundle: an unscaled stage
// painted dark blue, with a StageWebView over its middle that loads the page the test
// names; the view's locationChange, complete and error events go to the
// test's log.

package {
    import zarvo.display.MovieClip;
    import zarvo.events.Event;
    import zarvo.media.StageWebView;

    public class WebViewRunMain extends MovieClip {
        public var view:StageWebView;
        public function WebViewRunMain();
        public function note(event:Event):void;
    }
}
