// HTMLHost: what an HTMLLoader's page asks of its host. Without an HTML
// engine nothing ever asks: every member answers null or does nothing.

package zarvo.html {
    import zarvo.geom.Rectangle;

    public class HTMLHost {
        public function HTMLHost(defaultBehaviors:Boolean = true);

        public function get htmlLoader():HTMLLoader;
        public function get windowRect():Rectangle;
        public function set windowRect(value:Rectangle):void;
        public function windowFocus():void;
        public function windowBlur():void;
        public function windowClose():void;
        public function updateLocation(locationURL:String):void;
        public function updateStatus(status:String):void;
        public function updateTitle(title:String):void;
        public function createWindow(windowCreateOptions:HTMLWindowCreateOptions):HTMLLoader;
    }
}
