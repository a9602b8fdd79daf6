// HTMLWindowCreateOptions: what a page asks of a window it opens.

package zarvo.html {
    public class HTMLWindowCreateOptions {
        public var x:Number;
        public var y:Number;
        public var width:Number;
        public var height:Number;
        public var menuBarVisible:Boolean;
        public var statusBarVisible:Boolean;
        public var toolBarVisible:Boolean;
        public var locationBarVisible:Boolean;
        public var scrollBarsVisible:Boolean;
        public var resizable:Boolean;
        public var fullscreen:Boolean;

        // The position and size NaN, scroll bars shown.
        public function HTMLWindowCreateOptions();
    }
}
