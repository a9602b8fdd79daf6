// Dictionary: a dynamic object keyed by object identity.

package zarvo.utils {
    [native(class = "DictionaryClass", instance = "DictionaryObject")]
    public dynamic class Dictionary {
        public function Dictionary(weakKeys:Boolean = false);
        private native function init(weakKeys:Boolean):void;

        static initializer {
            function toJSON(k:String):*;
        }
    }
}
