// The tile pictures of the root content: empty subclasses bound to their
// symbols, one for each value up to 2048, and the one above it whose text
// child shows the number.

package {
    import zarvo.display.MovieClip;
    import zarvo.text.TextField;

    public dynamic class mc2 extends MovieClip {
        public function mc2();
    }
    public dynamic class mc4 extends MovieClip {
        public function mc4();
    }
    public dynamic class mc8 extends MovieClip {
        public function mc8();
    }
    public dynamic class mc16 extends MovieClip {
        public function mc16();
    }
    public dynamic class mc32 extends MovieClip {
        public function mc32();
    }
    public dynamic class mc64 extends MovieClip {
        public function mc64();
    }
    public dynamic class mc128 extends MovieClip {
        public function mc128();
    }
    public dynamic class mc256 extends MovieClip {
        public function mc256();
    }
    public dynamic class mc512 extends MovieClip {
        public function mc512();
    }
    public dynamic class mc1024 extends MovieClip {
        public function mc1024();
    }
    public dynamic class mc2048 extends MovieClip {
        public function mc2048();
    }
    public dynamic class mcOther extends MovieClip {
        public var cifra:TextField;
        public function mcOther();
    }
}
