// DisplayObjectContainer: a display object with children.

package zarvo.display {
    [native(class = "ContainerClass", instance = "ContainerObject", gc = "exact", construct = "abstract-restricted")]
    public class DisplayObjectContainer extends InteractiveObject {
        public function DisplayObjectContainer();
        public native function addChild(child:DisplayObject):DisplayObject;
        public native function addChildAt(child:DisplayObject, index:int):DisplayObject;
        public native function removeChild(child:DisplayObject):DisplayObject;
        public native function removeChildAt(index:int):DisplayObject;
        public native function getChildAt(index:int):DisplayObject;
        public native function getChildIndex(child:DisplayObject):int;
        public native function getChildByName(name:String):DisplayObject;
        public native function get numChildren():int;
        // Whether the object is this container or inside it.
        public native function contains(child:DisplayObject):Boolean;
    }
}
