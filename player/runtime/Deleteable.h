// runtime::Deleteable: the base of objects that live until the runtime ends.
// Constructing one registers it in the process-wide shutdown list, and the
// runtime host deletes every registered object, in the order they were
// made, when it shuts down.
#pragma once

namespace runtime {

class Deleteable {
public:
    virtual ~Deleteable() = default;

    // Deletes every registered object and empties the list.
    static void deleteAll();
    // Objects registered now.
    static int registeredCount();

protected:
    Deleteable();
    Deleteable(const Deleteable&) = delete;
    Deleteable& operator=(const Deleteable&) = delete;
};

}  // namespace runtime
