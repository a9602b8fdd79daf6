// DisplayObject: the base of every object on a stage. Each one is bound to a
// display node (DisplayObject in the engine) and reads its place on the
// stage through it. Only the engine makes display objects of this class.

package zarvo.display {
    import zarvo.events.EventDispatcher;
    import zarvo.geom.Matrix;
    import zarvo.geom.Point;
    import zarvo.geom.Rectangle;
    import zarvo.geom.Transform;
    import zarvo.geom.Vector3D;

    [native(class = "DisplayObjectClass", instance = "DisplayObject", gc = "exact", construct = "abstract-restricted")]
    public class DisplayObject extends EventDispatcher implements IBitmapDrawable {
        public function DisplayObject();
        // Position in pixels of the parent's space.
        public native function get x():Number;
        public native function set x(value:Number):void;
        public native function get y():Number;
        public native function set y(value:Number):void;
        public native function get z():Number;
        public native function set z(value:Number):void;
        // Scales, 1 being the natural size.
        public native function get scaleX():Number;
        public native function set scaleX(value:Number):void;
        public native function get scaleY():Number;
        public native function set scaleY(value:Number):void;
        public native function get scaleZ():Number;
        public native function set scaleZ(value:Number):void;
        // Degrees.
        public native function get rotation():Number;
        public native function set rotation(value:Number):void;
        public native function get rotationX():Number;
        public native function set rotationX(value:Number):void;
        public native function get rotationY():Number;
        public native function set rotationY(value:Number):void;
        public native function get rotationZ():Number;
        public native function set rotationZ(value:Number):void;
        // Size in pixels of the parent's space.
        public native function get width():Number;
        public native function set width(value:Number):void;
        public native function get height():Number;
        public native function set height(value:Number):void;
        public native function get alpha():Number;
        public native function set alpha(value:Number):void;
        public native function get visible():Boolean;
        public native function set visible(value:Boolean):void;
        // The pointer's position in the object's own space, in pixels.
        public native function get mouseX():Number;
        public native function get mouseY():Number;
        // The instance name, or null.
        public native function get name():String;
        public native function set name(value:String):void;
        // The stage the object is on, or null.
        public native function get stage():Stage;
        // The container the object is in, or null.
        public native function get parent():DisplayObjectContainer;
        // The LoaderInfo of the content whose root the object is or is in,
        // or null.
        public native function get loaderInfo():LoaderInfo;
        // The root timeline of the content the object is in, or null.
        public native function get root():DisplayObject;
        // The object that masks this one, or null; null unmasks it.
        public native function get mask():DisplayObject;
        public native function set mask(value:DisplayObject):void;
        // The application's own data about the object: an object or null.
        public native function get metaData():Object;
        public native function set metaData(value:Object):void;
        public native function get accessibilityProperties():Object;
        public native function set accessibilityProperties(value:Object):void;
        // ---- Rendering options ----
        // A new Transform of this object on every read; assigning one copies
        // its object's matrix and colour transform.
        public native function get transform():Transform;
        public native function set transform(value:Transform):void;
        // New copies of the filter list on every read; assigning copies the
        // filters.
        public native function get filters():Array;
        public native function set filters(value:Array):void;
        public native function get blendMode():String;
        public native function set blendMode(value:String):void;
        // Blends the object with a shader program; content's shaders yield
        // none and leave the blend mode as it is.
        public native function set blendShader(value:Shader):void;
        // Drawn from a bitmap of the object that is redrawn only when the
        // object or what it holds changes.
        public native function get cacheAsBitmap():Boolean;
        public native function set cacheAsBitmap(value:Boolean):void;
        // A colour (0xRRGGBB) filling the object's bounds under it, or null.
        public native function get opaqueBackground():Object;
        public native function set opaqueBackground(value:Object):void;
        // While cacheAsBitmap is on, the matrix the bitmap is drawn with;
        // the bitmap is then only placed as the object's own transform
        // says. Null: drawn with the object's transform.
        public native function get cacheAsBitmapMatrix():Matrix;
        public native function set cacheAsBitmapMatrix(value:Matrix):void;
        // The part of the object's content shown at its origin, clipped to
        // the rectangle's size (whole pixels), or null.
        public native function get scrollRect():Rectangle;
        public native function set scrollRect(value:Rectangle):void;
        // Whole pixels when read; a grid that does not fit the content
        // raises ArgumentError 2004 and stays stored.
        public native function get scale9Grid():Rectangle;
        public native function set scale9Grid(innerRectangle:Rectangle):void;

        // ---- Coordinates, bounds and hit tests ----
        public native function globalToLocal(point:Point):Point;
        public native function localToGlobal(point:Point):Point;
        // Bounds in the target's space (null: the object's own).
        public native function getBounds(targetCoordinateSpace:DisplayObject):Rectangle;
        public native function getRect(targetCoordinateSpace:DisplayObject):Rectangle;
        public function hitTestPoint(x:Number, y:Number, shapeFlag:Boolean = false):Boolean;
        public function hitTestObject(obj:DisplayObject):Boolean;
        private native function _hitTest(usePoint:Boolean, x:Number, y:Number, useShape:Boolean,
                                         hitTestObject:DisplayObject):Boolean;
        // The stage point on a 3D object's plane, in its own pixels (NaN
        // coordinates when the plane is seen edge on); ArgumentError 2004
        // for a 2D object.
        public native function globalToLocal3D(point:Point):Vector3D;
        // A point of a 3D object's space as the stage shows it, in pixels;
        // (0, 0) for a 2D object.
        public native function local3DToGlobal(position:Vector3D):Point;
    }
}
