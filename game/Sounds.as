// The sounds of the root content: empty subclasses bound to their embedded
// sounds, made without a stream.

package {
    import zarvo.media.Sound;

    public class snd_move1 extends Sound {
        public function snd_move1();
    }
    public class snd_move2 extends Sound {
        public function snd_move2();
    }
    public class snd_stack extends Sound {
        public function snd_stack();
    }
    public class musicingame extends Sound {
        public function musicingame();
    }
}
