// CameraRollBrowseOptions: how a tablet's picker popover is sized (width,
// height in points) and where it points (origin, in stage pixels, kept as
// whole pixels). Only application content may make one (SecurityError
// 3205).

package zarvo.media {
    import zarvo.events.EventDispatcher;
    import zarvo.geom.Rectangle;

    [native(class = "CameraRollBrowseOptionsClass", instance = "CameraRollBrowseOptionsObject", gc = "exact")]
    public class CameraRollBrowseOptions extends EventDispatcher {
        // super(); and the sandbox check.
        public function CameraRollBrowseOptions();
        public native function get width():Number;
        // ArgumentError 2004 for a negative value or NaN.
        public native function set width(value:Number):void;
        public native function get height():Number;
        public native function set height(value:Number):void;
        public native function get origin():Rectangle;
        // ArgumentError 2004 for a negative width or height, TypeError 2007
        // for null.
        public native function set origin(value:Rectangle):void;
    }
}
