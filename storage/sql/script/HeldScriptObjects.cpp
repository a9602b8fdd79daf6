#include "storage/sql/script/HeldScriptObjects.h"

#include "memory/GCRoot.h"
#include "net/script/ResponderObject.h"
#include "vm/objects/ScriptInstance.h"

namespace PlayerScript {

namespace {

// A root over itself (allocated in the fixed-size heap by GCRoot's new)
// holding one counted reference.
class HeldScriptObject final : public TXgc::GCRoot {
public:
    explicit HeldScriptObject(Nerith::ScriptInstance* object) : GCRoot(object->gc()), m_object(object) {
        m_object->incrementRef();
    }
    ~HeldScriptObject() override { m_object->decrementRef(); }

    Nerith::ScriptInstance* object() const { return m_object; }

private:
    Nerith::ScriptInstance* m_object;
};

class ScriptSqlResponder final : public storage::sql::SqlResponder {
public:
    explicit ScriptSqlResponder(Nerith::ScriptInstance* responder) : m_held(new HeldScriptObject(responder)) {}

    ResponderObject* responder() const { return static_cast<ResponderObject*>(m_held->object()); }

private:
    std::unique_ptr<HeldScriptObject> m_held;
};

}  // namespace

std::shared_ptr<void> holdScriptObject(Nerith::ScriptInstance* object) {
    return std::shared_ptr<HeldScriptObject>(new HeldScriptObject(object));
}

std::shared_ptr<storage::sql::SqlResponder> sqlResponderOf(Nerith::ScriptInstance* responder) {
    if (responder == nullptr)
        return nullptr;
    return std::make_shared<ScriptSqlResponder>(responder);
}

ResponderObject* scriptResponderOf(storage::sql::SqlResponder* responder) {
    return responder != nullptr ? static_cast<ScriptSqlResponder*>(responder)->responder() : nullptr;
}

}  // namespace PlayerScript
