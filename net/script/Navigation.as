// navigateToURL and sendToURL: a request handed to the platform to show, and
// a request sent whose answer nobody reads.

package zarvo.net {
    // The platform shows the request's URL in the window (null: "_blank").
    public function navigateToURL(request:URLRequest, window:String = null):void;
    // Sends the request; the response is dropped.
    public function sendToURL(request:URLRequest):void;
}
