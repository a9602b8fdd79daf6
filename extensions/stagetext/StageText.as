// StageText: the platform's own text input shown over the stage in a view
// port of stage pixels. Its text and style are the native control's; focus,
// change, key and soft-keyboard events come back from it. After dispose
// every member but multiline, stage and viewPort raises Error 3694.

package zarvo.text {
    import zarvo.display.BitmapData;
    import zarvo.display.Stage;
    import zarvo.events.EventDispatcher;
    import zarvo.geom.Rectangle;

    [native(class = "StageTextClass", instance = "StageTextObject", gc = "exact")]
    [Event(name = "change", type = "zarvo.events.Event")]
    [Event(name = "complete", type = "zarvo.events.Event")]
    [Event(name = "focusIn", type = "zarvo.events.FocusEvent")]
    [Event(name = "focusOut", type = "zarvo.events.FocusEvent")]
    [Event(name = "keyDown", type = "zarvo.events.KeyboardEvent")]
    [Event(name = "keyUp", type = "zarvo.events.KeyboardEvent")]
    [Event(name = "softKeyboardActivating", type = "zarvo.events.SoftKeyboardEvent")]
    [Event(name = "softKeyboardActivate", type = "zarvo.events.SoftKeyboardEvent")]
    [Event(name = "softKeyboardDeactivate", type = "zarvo.events.SoftKeyboardEvent")]
    public final class StageText extends EventDispatcher {
        // Null options make a single-line StageText.
        public function StageText(initOptions:StageTextInitOptions = null);

        public native function get editable():Boolean;
        public native function set editable(value:Boolean):void;
        public native function get text():String;
        public native function set text(value:String):void;
        public native function get fontFamily():String;
        public native function set fontFamily(value:String):void;
        public native function get fontSize():int;
        public native function set fontSize(value:int):void;
        // The colour's low 24 bits; the control's is opaque.
        public native function get color():uint;
        public native function set color(value:uint):void;
        public native function get fontWeight():String;
        public native function set fontWeight(value:String):void;
        public native function get fontPosture():String;
        public native function set fontPosture(value:String):void;
        public native function get displayAsPassword():Boolean;
        public native function set displayAsPassword(value:Boolean):void;
        public native function get maxChars():int;
        public native function set maxChars(value:int):void;
        public native function get multiline():Boolean;
        public native function get restrict():String;
        public native function set restrict(value:String):void;
        public native function get returnKeyLabel():String;
        public native function set returnKeyLabel(value:String):void;
        public native function get textAlign():String;
        public native function set textAlign(value:String):void;
        public native function get softKeyboardType():String;
        public native function set softKeyboardType(value:String):void;
        public native function get autoCapitalize():String;
        public native function set autoCapitalize(value:String):void;
        public native function get autoCorrect():Boolean;
        public native function set autoCorrect(value:Boolean):void;
        public native function get locale():String;
        public native function set locale(value:String):void;
        public native function get visible():Boolean;
        public native function set visible(value:Boolean):void;
        public native function get selectionAnchorIndex():int;
        public native function get selectionActiveIndex():int;
        public native function get stage():Stage;
        public native function set stage(value:Stage):void;
        public native function get viewPort():Rectangle;
        public native function set viewPort(rect:Rectangle):void;
        public native function selectRange(anchorIndex:int, activeIndex:int):void;
        public native function assignFocus():void;
        public native function drawViewPortToBitmapData(bitmap:BitmapData):void;
        public native function dispose():void;

        private native function init(initOptions:StageTextInitOptions):void;
    }
}
