// What an input-method client answers: the composition it shows, its text
// and selection. Nothing in the engine implements it; an IMEEvent carries a
// client script made.

package zarvo.text.ime {
    import zarvo.geom.Rectangle;

    [Event(name="textInput", type="zarvo.events.TextEvent")]
    [Event(name="imeStartComposition", type="zarvo.events.IMEEvent")]
    public interface IIMEClient {
        function updateComposition(text:String, attributes:Vector.<CompositionAttributeRange>,
                                   compositionStartIndex:int, compositionEndIndex:int):void;
        function confirmComposition(text:String = null, preserveSelection:Boolean = false):void;
        function getTextBounds(startIndex:int, endIndex:int):Rectangle;
        function selectRange(anchorIndex:int, activeIndex:int):void;
        function getTextInRange(startIndex:int = -1, endIndex:int = -1):String;
        function get compositionStartIndex():int;
        function get compositionEndIndex():int;
        function get verticalTextLayout():Boolean;
        function get selectionAnchorIndex():int;
        function get selectionActiveIndex():int;
    }
}
