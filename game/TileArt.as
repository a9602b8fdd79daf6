// The tile pictures of the root content: empty subclasses bound to their
// symbols, one for each value up to 2048, and the one above it whose text
// child shows the number.

package {
    import zarvo.display.InteractiveObject;
    import zarvo.display.MovieClip;

    public class mc2 extends MovieClip {
        public function mc2();
    }
    public class mc4 extends MovieClip {
        public function mc4();
    }
    public class mc8 extends MovieClip {
        public function mc8();
    }
    public class mc16 extends MovieClip {
        public function mc16();
    }
    public class mc32 extends MovieClip {
        public function mc32();
    }
    public class mc64 extends MovieClip {
        public function mc64();
    }
    public class mc128 extends MovieClip {
        public function mc128();
    }
    public class mc256 extends MovieClip {
        public function mc256();
    }
    public class mc512 extends MovieClip {
        public function mc512();
    }
    public class mc1024 extends MovieClip {
        public function mc1024();
    }
    public class mc2048 extends MovieClip {
        public function mc2048();
    }
    public class mcOther extends MovieClip {
        // A text field; typed by its base class until the player library
        // declares the text field class.
        public var cifra:InteractiveObject;
        public function mcOther();
    }
}
