#include "platform/ios/shell/CTApplication.h"

CTApplication& CTApplication::shared() {
    static CTApplication application;
    return application;
}
