// StageTextInitOptions: what a StageText is made with (one line or many).

package zarvo.text {
    [native(class = "StageTextInitOptionsClass", instance = "StageTextInitOptionsObject", gc = "exact")]
    public class StageTextInitOptions {
        public function StageTextInitOptions(multiline:Boolean = false);
        public native function get multiline():Boolean;
        public native function set multiline(value:Boolean):void;
    }
}
