// Stage: the root of a stage's display tree. The engine makes one per
// stage and links it with its display list. Most members first check that
// the calling code may use the stage (SecurityError 2070); the properties
// a stage cannot have raise IllegalOperationError 2071.

package zarvo.display {
    import zarvo.accessibility.AccessibilityImplementation;
    import zarvo.events.Event;
    import zarvo.geom.Rectangle;
    import zarvo.geom.Transform;
    import zarvo.media.StageVideo;

    // The directions focus may enter an object from.
    public final class FocusDirection {
        public static const TOP:String = "top";
        public static const BOTTOM:String = "bottom";
        public static const NONE:String = "none";

        public function FocusDirection();
    }

    [native(class = "StageClass", instance = "StageObject", gc = "exact", construct = "abstract-restricted")]
    public class Stage extends DisplayObjectContainer {
        public static const kInvalidParamError:uint = 2004;

        public function Stage();
        // The next render pass sends "render" to the listeners that code of
        // the caller's security context may reach.
        public native function invalidate():void;
        // SecurityError 2070 unless the caller may reach the root content.
        public native function requireOwnerPermissions():void;

        // ---- Layout ----
        public native function get scaleMode():String;
        public native function set scaleMode(value:String):void;
        public native function get align():String;
        public native function set align(value:String):void;
        public native function get quality():String;
        public native function set quality(value:String):void;
        public native function get frameRate():Number;
        public native function set frameRate(value:Number):void;
        public native function get stageWidth():int;
        public native function set stageWidth(value:int):void;
        public native function get stageHeight():int;
        public native function set stageHeight(value:int):void;
        public native function get color():uint;
        public native function set color(value:uint):void;
        public native function get contentsScaleFactor():Number;
        public native function get colorCorrection():String;
        public native function set colorCorrection(value:String):void;
        public native function get colorCorrectionSupport():String;
        public native function get mouseLock():Boolean;
        public native function set mouseLock(value:Boolean):void;

        // ---- Focus ----
        public native function get stageFocusRect():Boolean;
        public native function set stageFocusRect(value:Boolean):void;
        public native function get focus():InteractiveObject;
        public native function set focus(value:InteractiveObject):void;
        public native function isFocusInaccessible():Boolean;
        private native function _assignFocus(objectToFocus:InteractiveObject, direction:String):void;
        public function assignFocus(objectToFocus:InteractiveObject, direction:String):void;

        // ---- Display state ----
        public native function get displayState():String;
        public native function set displayState(value:String):void;
        public native function get allowsFullScreen():Boolean;
        public native function get allowsFullScreenInteractive():Boolean;
        public native function get fullScreenSourceRect():Rectangle;
        public native function set fullScreenSourceRect(value:Rectangle):void;
        public native function get fullScreenWidth():uint;
        public native function get fullScreenHeight():uint;
        public native function get wmodeGPU():Boolean;
        // One vector of one Stage3D, the same on every read.
        public native function get stage3Ds():Vector.<Stage3D>;
        // One StageVideo per video plane of the display; a new vector only
        // when their number changed.
        public native function get stageVideos():Vector.<StageVideo>;

        // ---- Orientation ----
        public native function get orientation():String;
        public native function get deviceOrientation():String;
        public native function get autoOrients():Boolean;
        public function set autoOrients(value:Boolean):void;
        public native function setAutoOrients(value:Boolean):void;
        private native function set _orientation(value:String):void;
        private native function set _aspectRatio(value:String):void;
        public function setOrientation(newOrientation:String):void;
        public function setAspectRatio(newAspectRatio:String):void;
        public static native function get supportsOrientationChange():Boolean;
        // The orientations the device can show the stage in (none without
        // a view).
        public native function get supportedOrientations():Vector.<String>;

        // ---- What a stage guards or refuses ----
        override public function addChild(child:DisplayObject):DisplayObject;
        override public function addChildAt(child:DisplayObject, index:int):DisplayObject;
        override public function setChildIndex(child:DisplayObject, index:int):void;
        override public function get numChildren():int;
        override public function get mouseChildren():Boolean;
        override public function set mouseChildren(value:Boolean):void;
        override public function get width():Number;
        override public function get height():Number;
        override public function addEventListener(type:String, listener:Function, useCapture:Boolean = false,
                                                  priority:int = 0, useWeakReference:Boolean = false):void;
        override public function dispatchEvent(event:Event):Boolean;
        override public function hasEventListener(type:String):Boolean;
        override public function willTrigger(type:String):Boolean;
        override public function set x(value:Number):void;
        override public function set y(value:Number):void;
        override public function set z(value:Number):void;
        override public function set scaleX(value:Number):void;
        override public function set scaleY(value:Number):void;
        override public function set scaleZ(value:Number):void;
        override public function set rotation(value:Number):void;
        override public function set rotationX(value:Number):void;
        override public function set rotationY(value:Number):void;
        override public function set rotationZ(value:Number):void;
        override public function set alpha(value:Number):void;
        override public function set width(value:Number):void;
        override public function set height(value:Number):void;
        override public function set visible(value:Boolean):void;
        override public function set mask(value:DisplayObject):void;
        override public function set name(value:String):void;
        override public function set filters(value:Array):void;
        override public function set blendMode(value:String):void;
        override public function set cacheAsBitmap(value:Boolean):void;
        override public function set opaqueBackground(value:Object):void;
        override public function set transform(value:Transform):void;
        override public function set accessibilityProperties(value:Object):void;
        override public function set tabEnabled(value:Boolean):void;
        override public function set tabIndex(value:int):void;
        override public function set focusRect(value:Object):void;
        override public function set mouseEnabled(value:Boolean):void;
        override public function set contextMenu(value:NativeMenu):void;
        override public function set scale9Grid(value:Rectangle):void;
        override public function set accessibilityImplementation(value:AccessibilityImplementation):void;

        // The player's context menu shows its full list; a change is also
        // sent to the platform as "FSCommand:showmenu".
        public native function get showDefaultContextMenu():Boolean;
        public native function set showDefaultContextMenu(value:Boolean):void;
        // The area the platform's soft keyboard covers (empty while none
        // shows).
        public native function get softKeyboardRect():Rectangle;
        // Null unless the root content is the runtime maker's own.
        public native function get displayContextInfo():String;
        // This platform has no native windows: null.
        public function get nativeWindow():NativeWindow;
        private native function get _nativeWindow():NativeWindow;
    }
}
