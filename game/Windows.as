// The game panel and the windows of the root content: empty subclasses
// bound to their symbols, whose declared fields take the children of the
// same instance name. They are dynamic: the other named children are found
// as properties of their names.

package {
    import zarvo.display.MovieClip;
    import zarvo.display.SimpleButton;
    import zarvo.text.TextField;

    public dynamic class mcGrid extends MovieClip {
        public var score:TextField;
        public var maxscore:TextField;
        public var sndOff:SimpleButton;
        public var sndOn:SimpleButton;
        public var option_btn:MovieClip;
        public var leaderboard_btn:MovieClip;
        public function mcGrid();
    }
    public dynamic class window_info extends MovieClip {
        public var resume_btn:SimpleButton;
        public var tryagain_btn:SimpleButton;
        public var home_btn:SimpleButton;
        public function window_info();
    }
    public dynamic class window_win extends MovieClip {
        public var keepplaying:SimpleButton;
        public var score:TextField;
        public var maxScore:TextField;
        public var tryagain_btn:SimpleButton;
        public var home_btn:SimpleButton;
        public var share_btn:SimpleButton;
        public function window_win();
    }
    public dynamic class window_lose extends MovieClip {
        public var score:TextField;
        public var maxScore:TextField;
        public var tryagain_btn:SimpleButton;
        public var home_btn:SimpleButton;
        public var share_btn:SimpleButton;
        public function window_lose();
    }
    public dynamic class window_preloader extends MovieClip {
        public var loadingmc:MovieClip;
        public var playbtn:SimpleButton;
        public function window_preloader();
    }
}
