// Where an IDynamicPropertyWriter writes the dynamic properties it chooses.

package zarvo.net {
    public interface IDynamicPropertyOutput {
        function writeDynamicProperty(name:String, value:*):void;
    }
}
