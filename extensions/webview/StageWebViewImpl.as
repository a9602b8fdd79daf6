// StageWebViewImpl: the invisible sprite a StageWebView keeps on the stage
// while attached, so that the web view takes part in the stage's keyboard
// focus and follows the stage's geometry. Only a StageWebView makes one.
// Keyboard focus navigation does not leave it; the Back, Menu and Search
// keys go on to the stage; focus that leaves it for no child tells the web
// view.

package zarvo.media {
    import zarvo.display.Sprite;
    import zarvo.events.FocusEvent;
    import zarvo.events.KeyboardEvent;

    [native(class = "StageWebViewImplClass", instance = "StageWebViewImplObject", gc = "exact")]
    internal final class StageWebViewImpl extends Sprite {
        public function StageWebViewImpl();

        private function onKeyDown(event:KeyboardEvent):void;
        private function onKeyUp(event:KeyboardEvent):void;
        private function onFocusOut(event:FocusEvent):void;
        private function onKeyFocusChange(event:FocusEvent):void;

        private native function onNativeFocusOut():void;
    }
}
