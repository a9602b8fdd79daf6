// StageWebViewImpl: the invisible sprite a StageWebView keeps on the stage
// while attached, so that the web view takes part in the stage's keyboard
// focus and follows the stage's geometry. Only a StageWebView makes one.

package zarvo.media {
    import zarvo.display.Sprite;

    [native(class = "StageWebViewImplClass", instance = "StageWebViewImplObject", gc = "exact")]
    internal final class StageWebViewImpl extends Sprite {
        public function StageWebViewImpl();

        private native function onNativeFocusOut():void;
    }
}
