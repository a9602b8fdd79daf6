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
        // Null for a two-dimensional object; the object's live 3D transform
        // otherwise, the same object on every read. Assigning one makes the
        // object 3D, null makes it 2D again.
        public native function get matrix3D():Matrix3D;
        public native function set matrix3D(m:Matrix3D):void;
        // The object's own camera (a new object on every read; the root
        // gets one), or null.
        public native function get perspectiveProjection():PerspectiveProjection;
        public native function set perspectiveProjection(pm:PerspectiveProjection):void;
        // The object's 3D transform seen from relativeTo (both up to the
        // stage), or null for a two-dimensional object.
        public native function getRelativeMatrix3D(relativeTo:DisplayObject):Matrix3D;
    }
}
