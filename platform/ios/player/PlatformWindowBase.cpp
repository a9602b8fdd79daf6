#include "platform/ios/player/PlatformWindowBase.h"

void PlatformWindowBase::setX(double x) {
    WindowBounds bounds = getBounds();
    bounds.right += x - bounds.left;
    bounds.left = x;
    setBounds(bounds);
}

void PlatformWindowBase::setY(double y) {
    WindowBounds bounds = getBounds();
    bounds.bottom += y - bounds.top;
    bounds.top = y;
    setBounds(bounds);
}

void PlatformWindowBase::setWidth(double width) {
    WindowBounds bounds = getBounds();
    bounds.right = bounds.left + width;
    setBounds(bounds);
}

void PlatformWindowBase::setHeight(double height) {
    WindowBounds bounds = getBounds();
    bounds.bottom = bounds.top + height;
    setBounds(bounds);
}
