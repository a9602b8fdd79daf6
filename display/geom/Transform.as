// Transform: the script view of one display object's matrix and colour
// transform. Every member but the constructor is the display list's.

package zarvo.geom {
    import zarvo.display.DisplayObject;

    [native(class = "TransformClass", instance = "TransformObject", gc = "exact")]
    public class Transform {
        public function Transform(displayObject:DisplayObject);
        private native function ctor(displayObject:DisplayObject):void;
        public native function get matrix():Matrix;
        public native function set matrix(value:Matrix):void;
        public native function get colorTransform():ColorTransform;
        public native function set colorTransform(value:ColorTransform):void;
        public native function get concatenatedMatrix():Matrix;
        public native function get concatenatedColorTransform():ColorTransform;
        public native function get pixelBounds():Rectangle;
        // Null for a two-dimensional object; three-dimensional objects are
        // not built yet.
        public native function get matrix3D():Object;
    }
}
