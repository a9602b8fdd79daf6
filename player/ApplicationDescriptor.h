// What the player reads of the application descriptor
// (META-INF/QOR/application.xml), which the runtime host reads at launch
// and hands to the player.
#pragma once

class ApplicationDescriptor {
public:
    // The text of the element `name` inside "initialWindow", or null when
    // there is none.
    virtual const char* initialWindowValue(const char* name) const = 0;

protected:
    ~ApplicationDescriptor() = default;
};
