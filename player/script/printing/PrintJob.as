// PrintJob: printing through the device's printers. The phone has none:
// a print job is made and stays without pages, and it names no members of
// its own.

package zarvo.printing {
    import zarvo.events.EventDispatcher;

    [native(class = "PrintJobClass", instance = "PrintJobObject", gc = "exact")]
    public class PrintJob extends EventDispatcher {
        // super();
        public function PrintJob();
    }
}
