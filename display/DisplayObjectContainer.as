// DisplayObjectContainer: a display object with children.

package zarvo.display {
    import zarvo.geom.Point;
    import zarvo.text.TextSnapshot;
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
        public native function setChildIndex(child:DisplayObject, index:int):void;
        public native function swapChildren(child1:DisplayObject, child2:DisplayObject):void;
        public native function swapChildrenAt(index1:int, index2:int):void;
        // From beginIndex to endIndex inclusive; the default end is the last.
        public native function removeChildren(beginIndex:int = 0, endIndex:int = 2147483647):void;
        // Stops every movie clip of the tree that the caller may reach,
        // each after its children, this container last.
        public native function stopAllMovieClips():void;
        // Whether the pointer reaches the children.
        public native function get mouseChildren():Boolean;
        public native function set mouseChildren(value:Boolean):void;
        public native function get tabChildren():Boolean;
        public native function set tabChildren(value:Boolean):void;
        public native function getObjectsUnderPoint(point:Point):Array;
        public native function areInaccessibleObjectsUnderPoint(point:Point):Boolean;
        // The static text of this container's timeline, read and selected
        // by character index; null for a container deeper than 32 levels.
        public native function get textSnapshot():TextSnapshot;
    }
}
