// PerspectiveProjection: a camera (field of view, focal length, projection
// centre), free-standing or the camera of one display object. Everything
// but the constructor is the display list's.

package zarvo.geom {
    [native(class = "PerspectiveProjectionClass", instance = "PerspectiveProjectionObject", gc = "exact")]
    public class PerspectiveProjection {
        public function PerspectiveProjection();
        private native function ctor():void;
        // Degrees, above 0 and below 180.
        public native function get fieldOfView():Number;
        public native function set fieldOfView(fieldOfViewAngleInDegrees:Number):void;
        public native function get projectionCenter():Point;
        public native function set projectionCenter(p:Point):void;
        // Pixels.
        public native function get focalLength():Number;
        public native function set focalLength(value:Number):void;
        public native function toMatrix3D():Matrix3D;
    }
}
