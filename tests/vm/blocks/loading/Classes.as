// Classes 2 to 16 keep the ids below Error's as the core library's do; the
// script's initializer makes only the Error class.
package {
    public class Filler2 {
        public function Filler2();
    }

    public class Filler3 {
        public function Filler3();
    }

    public class Filler4 {
        public function Filler4();
    }

    public class Filler5 {
        public function Filler5();
    }

    public class Filler6 {
        public function Filler6();
    }

    public class Filler7 {
        public function Filler7();
    }

    public class Filler8 {
        public function Filler8();
    }

    public class Filler9 {
        public function Filler9();
    }

    public class Filler10 {
        public function Filler10();
    }

    public class Filler11 {
        public function Filler11();
    }

    public class Filler12 {
        public function Filler12();
    }

    public class Filler13 {
        public function Filler13();
    }

    public class Filler14 {
        public function Filler14();
    }

    public class Filler15 {
        public function Filler15();
    }

    public class Filler16 {
        public function Filler16();
    }

    public dynamic class Error {
        public function Error();
    }
}
