// The IDynamicPropertyOutput handed to the dynamic-property hook: it writes to
// the object encoding in progress.

package zarvo.net {
    [native(class = "DynamicPropertyOutputClass", instance = "DynamicPropertyOutputObject")]
    internal class DynamicPropertyOutput implements IDynamicPropertyOutput {
        public function DynamicPropertyOutput();
        public native function writeDynamicProperty(name:String, value:*):void;
    }
}
