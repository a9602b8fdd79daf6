// SimpleButton: a button of up, over, down and hit-test states. A button a
// timeline placed builds its states from its character's records; its
// sounds follow the player's one sound transform.

package zarvo.display {
    import zarvo.media.SoundTransform;

    [native(class = "SimpleButtonClass", instance = "SimpleButtonObject", gc = "exact")]
    public class SimpleButton extends InteractiveObject {
        public function SimpleButton(upState:DisplayObject = null, overState:DisplayObject = null, downState:DisplayObject = null, hitTestState:DisplayObject = null);
        public native function get upState():DisplayObject;
        public native function set upState(value:DisplayObject):void;
        public native function get overState():DisplayObject;
        public native function set overState(value:DisplayObject):void;
        public native function get downState():DisplayObject;
        public native function set downState(value:DisplayObject):void;
        public native function get hitTestState():DisplayObject;
        public native function set hitTestState(value:DisplayObject):void;
        public native function get useHandCursor():Boolean;
        public native function set useHandCursor(value:Boolean):void;
        public native function get enabled():Boolean;
        public native function set enabled(value:Boolean):void;
        public native function get trackAsMenu():Boolean;
        public native function set trackAsMenu(value:Boolean):void;
        public native function get soundTransform():SoundTransform;
        public native function set soundTransform(sndTransform:SoundTransform):void;
        private native function _updateButton():void;
    }
}
