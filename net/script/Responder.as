// Responder: the two functions an asynchronous operation calls back when it
// finishes, one with its result and one with its status.

package zarvo.net {
    [native(class = "ResponderClass", instance = "ResponderObject", gc = "exact")]
    public class Responder {
        public function Responder(result:Function, status:Function = null);
        private native function ctor(result:Function, status:Function):void;
    }
}
