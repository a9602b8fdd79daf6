// StageTextImpl: the invisible sprite a StageText keeps on the stage while
// it is shown, so that the StageText takes part in the stage's focus, tab
// order, full-screen changes and resizes. Only a StageText makes one; its
// listeners pass what reaches it on to its StageText.

package zarvo.text {
    import zarvo.display.Sprite;
    import zarvo.events.FocusEvent;
    import zarvo.events.FullScreenEvent;
    import zarvo.events.KeyboardEvent;
    import zarvo.events.SoftKeyboardEvent;

    [native(class = "StageTextImplClass", instance = "StageTextImplObject", gc = "exact")]
    internal final class StageTextImpl extends Sprite {
        public function StageTextImpl();

        // The stage's full-screen changes reach the StageText while shown.
        public function addFullScreenListeners():void;
        public function removeFullScreenListeners():void;

        private function addMyListeners():void;
        private function onKeyFocusChange(event:FocusEvent):void;
        private function focusOutHandler(event:FocusEvent):void;
        private function onKeyDown(event:KeyboardEvent):void;
        private function onKeyUp(event:KeyboardEvent):void;
        private function onSoftKeyboardActivating(event:SoftKeyboardEvent):void;
        private function onSoftKeyboardActivate(event:SoftKeyboardEvent):void;
        private function onSoftKeyboardDeactivate(event:SoftKeyboardEvent):void;
        private function onFullScreenEvent(event:FullScreenEvent):void;

        // The StageText shown through this sprite, or null while detached.
        private native function get stageText():StageText;
        private native function onNativeFocusOut():void;
        private native function onNativeSoftKeyboardActivate():void;
        private native function onNativeSoftKeyboardActivating():Boolean;
        private native function onNativeSoftKeyboardDeactivate(triggerType:String):void;
        private native function onNativeDisplayStateChangeForStage():void;
    }
}
