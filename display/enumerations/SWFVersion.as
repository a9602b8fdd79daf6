// SWFVersion: the file versions of loaded content.

package zarvo.display {
    public final class SWFVersion {
        public static const ZARVO1:uint = 1;
        public static const ZARVO2:uint = 2;
        public static const ZARVO3:uint = 3;
        public static const ZARVO4:uint = 4;
        public static const ZARVO5:uint = 5;
        public static const ZARVO6:uint = 6;
        public static const ZARVO7:uint = 7;
        public static const ZARVO8:uint = 8;
        public static const ZARVO9:uint = 9;
        public static const ZARVO10:uint = 10;
        public static const ZARVO11:uint = 11;
        public static const ZARVO12:uint = 12;

        public function SWFVersion();
    }
}
