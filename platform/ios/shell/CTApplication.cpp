#include "platform/ios/shell/CTApplication.h"

CTApplication& CTApplication::shared() {
    // Never destroyed: the runtime's tear-down at process exit still uses it.
    static CTApplication* application = new CTApplication;
    return *application;
}
