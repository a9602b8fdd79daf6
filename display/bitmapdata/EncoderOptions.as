// The options objects BitmapData.encode takes: their class chooses the
// format, their public fields its settings. Constructors store what they
// are given; only the encoder judges the values.

package zarvo.display {
    public final class PNGEncoderOptions {
        public var fastCompression:Boolean;
        public function PNGEncoderOptions(fastCompression:Boolean = false);
    }

    public final class JPEGEncoderOptions {
        public var quality:uint;
        public function JPEGEncoderOptions(quality:uint = 80);
    }

    public final class JPEGXREncoderOptions {
        public var quantization:uint;
        public var colorSpace:String;
        public var trimFlexBits:uint;
        public function JPEGXREncoderOptions(quantization:uint = 20, colorSpace:String = "auto",
                                             trimFlexBits:uint = 0);
    }
}
