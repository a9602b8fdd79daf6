// XML objects: delivering change notifications to the notification
// functions of a node and its ancestors.
#include "CoreLibraryConstants.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/MethodEnv.h"
#include "vm/library/e4x/XMLClass.h"
#include "vm/library/e4x/XMLListClass.h"
#include "vm/library/e4x/xml/XMLTree.h"
#include "vm/library/e4x/xml/XMLTreeNode.h"

namespace Nerith {

namespace {

void deliver(Toplevel* toplevel, XMLClass* xmlClass, XMLTreeNode* node, String* kind, TaggedValue value,
             TaggedValue detail) {
    ScriptEnvironment* environment = toplevel->builtinEnvironment();
    ScriptInstance* global = environment != nullptr ? environment->global() : nullptr;
    const TaggedValue target = xmlClass->wrap(node)->toValue();
    // A function may change the tree: each step reads the parent anew.
    for (XMLTreeNode* at = node; at != nullptr; at = at->parent()) {
        ScriptInstance* function = XMLTree::notification(at);
        if (function == nullptr)
            continue;
        TaggedValue argv[6] = {global != nullptr ? global->toValue() : kUndefinedValue,
                               xmlClass->wrap(at)->toValue(),
                               stringValue(kind),
                               target,
                               value,
                               detail};
        function->call(5, argv);
    }
}

}  // namespace

void XMLObject::notify(String* kind, TaggedValue value, TaggedValue detail) {
    if (node() == nullptr || !XMLTree::hasNotificationListener(node()))
        return;
    deliver(toplevel(), xmlClass(), node(), kind, value, detail);
}

void XMLObject::notifyChild(String* kind, TaggedValue value, XMLTreeNode* child) {
    if (node() == nullptr || !XMLTree::hasNotificationListener(node()))
        return;
    if (!isXML(core(), value) && !XMLListObject::isXMLList(value))
        return;
    const TaggedValue detail = child != nullptr ? xmlClass()->wrap(child)->toValue() : kUndefinedValue;
    deliver(toplevel(), xmlClass(), node(), kind, value, detail);
}

}  // namespace Nerith
