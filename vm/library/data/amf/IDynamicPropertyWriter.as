// A hook that decides which dynamic properties of an object get serialized.

package zarvo.net {
    public interface IDynamicPropertyWriter {
        function writeDynamicProperties(obj:Object, output:IDynamicPropertyOutput):void;
    }
}
