// The game panel and the windows of the root content: empty subclasses
// bound to their symbols, whose declared fields take the children of the
// same instance name. Text fields are typed by their base class until the
// player library declares the text field class.

package {
    import zarvo.display.InteractiveObject;
    import zarvo.display.MovieClip;
    import zarvo.display.SimpleButton;

    public class mcGrid extends MovieClip {
        public var score:InteractiveObject;
        public var maxscore:InteractiveObject;
        public var sndOff:SimpleButton;
        public var sndOn:SimpleButton;
        public var option_btn:MovieClip;
        public var leaderboard_btn:MovieClip;
        public function mcGrid();
    }
    public class window_info extends MovieClip {
        public var resume_btn:SimpleButton;
        public var tryagain_btn:SimpleButton;
        public var home_btn:SimpleButton;
        public function window_info();
    }
    public class window_win extends MovieClip {
        public var keepplaying:SimpleButton;
        public var score:InteractiveObject;
        public var maxScore:InteractiveObject;
        public var tryagain_btn:SimpleButton;
        public var home_btn:SimpleButton;
        public var share_btn:SimpleButton;
        public function window_win();
    }
    public class window_lose extends MovieClip {
        public var score:InteractiveObject;
        public var maxScore:InteractiveObject;
        public var tryagain_btn:SimpleButton;
        public var home_btn:SimpleButton;
        public var share_btn:SimpleButton;
        public function window_lose();
    }
    public class window_preloader extends MovieClip {
        public var loadingmc:MovieClip;
        public var playbtn:SimpleButton;
        public function window_preloader();
    }
}
