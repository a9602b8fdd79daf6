// Proxy: instances of its subclasses route property operations to the
// zarvo_proxy hooks; the defaults here raise IllegalOperationError.

package zarvo.utils {
    public namespace zarvo_proxy = "http://zarvo.net/nerith/proxy";

    [native(class = "ProxyClass", instance = "ProxyObject")]
    public class Proxy {
        public function Proxy();

        zarvo_proxy function getProperty(name:*):*;
        zarvo_proxy function setProperty(name:*, value:*):void;
        zarvo_proxy function callProperty(name:*, ...rest):*;
        zarvo_proxy function hasProperty(name:*):Boolean;
        zarvo_proxy function deleteProperty(name:*):Boolean;
        zarvo_proxy function getDescendants(name:*):*;
        zarvo_proxy function nextNameIndex(index:int):int;
        zarvo_proxy function nextName(index:int):String;
        zarvo_proxy function nextValue(index:int):*;
        zarvo_proxy native function isAttribute(name:*):Boolean;
    }
}
