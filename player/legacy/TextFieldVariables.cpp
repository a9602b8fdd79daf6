// Text fields bound to legacy variables. A field keeps only the variable's
// name as script wrote it; which clip that names is decided each time the
// field shows the variable, so a binding made before its clip exists (or
// kept across a clip's renaming) finds the clip that stands there then.
// Stores into timeline members mark their variables pending by key; the
// frame advance, a native call on a bound field and the binding itself
// show pending values. Fields are found by walking the stage's edit-text
// nodes: the player keeps no list of collected fields of its own.
#include <algorithm>
#include <cctype>
#include <string>

#include "content/ScriptThread.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "memory/SystemMalloc.h"
#include "player/CorePlayer.h"
#include "player/legacy/VariablePathBuilder.h"
#include "player/util/StringRep16.h"
#include "player/util/ZarvoString.h"
#include "text/field/RichEdit.h"

namespace {

// The clip whose variables an edit-text node's field shows: the timeline
// of the node's parent.
ScriptThread* fieldOwnerOf(SObject* node) {
    SObject* parent = node != nullptr ? node->parent() : nullptr;
    ScriptThread* timeline = parent != nullptr ? parent->thread() : nullptr;
    return timeline != nullptr && timeline->rootNode() == parent ? timeline : nullptr;
}

// Every bound field under the node, depth first.
template <class Visit>
void forEachBoundField(SObject* node, Visit&& visit) {
    for (SObject* child = node->firstChild(); child != nullptr; child = child->nextSibling()) {
        if (RichEdit* field = child->editText(); field != nullptr && !field->variableName().empty())
            visit(child, field);
        forEachBoundField(child, visit);
    }
}

// The key of the holder's variable: its slash target path ("_level0"
// before a leading "/"), ":" and the name, in lower case where names
// ignore case. Empty without a target path.
std::string variableKey(CorePlayer& player, ScriptThread* holder, const std::string& variable) {
    ZarvoString target;
    if (!player.getTargetPath(&target, holder, '/', 0))
        return {};
    std::string path = target.c_str() != nullptr ? target.c_str() : "";
    if (!path.empty() && path[0] == '/')
        path.insert(0, "_level0");
    path += ':';
    path += variable;
    if (!player.isCaseSensitive())
        std::transform(path.begin(), path.end(), path.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
    return path;
}

}  // namespace

std::string CorePlayer::variablePath(ScriptThread* clip, const char* name) {
    std::string variable;
    if (ScriptThread* holder = splitVariablePath(name, clip, &variable)) {
        std::string key = variableKey(*this, holder, variable);
        if (!key.empty())
            return key;
    }
    return resolveVariablePath(clip, name);
}

std::string CorePlayer::variablePathForValue(ScriptThread* clip, ScriptAtom value) {
    char* text = atomToCString(value);
    std::string path = variablePath(clip, text != nullptr ? text : "");
    TXgc::systemFree(text);
    return path;
}

std::string CorePlayer::resolveVariablePath(ScriptThread* clip, const char* text) {
    if (clip == nullptr)
        clip = m_rootPlayer;
    VariablePathBuilder path(isCaseSensitive());
    ZarvoString start;
    if (clip != nullptr && getTargetPath(&start, clip, '/', 0) && start.c_str() != nullptr)
        path.startAt(start.c_str());
    return path.follow(text != nullptr ? text : "");
}

void CorePlayer::unbindTextField(RichEdit* field) {
    field->setVariableName("");
}

void CorePlayer::bindTextField(RichEdit* field, const char* name, const char* initialText) {
    if (name == nullptr || *name == '\0') {
        unbindTextField(field);
        return;
    }
    field->setVariableName(name);
    SObject* node = field->displayObject();
    ScriptThread* owner = fieldOwnerOf(node);
    if (owner == nullptr)
        return;
    m_textFieldsBound = true;
    std::erase(m_pendingVariables, variablePath(owner, name));
    if (!showVariable(owner, node, field) && initialText != nullptr)
        setVariableText(owner, name, initialText);
}

void CorePlayer::timelineMemberStored(ScriptThread* timeline, StringRep16* name) {
    if (!m_textFieldsBound || name == nullptr)
        return;
    // The member's own name: no path is resolved inside a store.
    char* text = name->toCStringCopy();
    std::string path = text != nullptr ? variableKey(*this, timeline, text) : std::string();
    TXgc::systemFree(text);
    if (!path.empty() &&
        std::find(m_pendingVariables.begin(), m_pendingVariables.end(), path) == m_pendingVariables.end())
        m_pendingVariables.push_back(std::move(path));
}

void CorePlayer::applyPendingVariable(const std::string& path) {
    const auto pending = std::find(m_pendingVariables.begin(), m_pendingVariables.end(), path);
    DisplayList* list = displayList();
    if (pending == m_pendingVariables.end() || list == nullptr || list->root() == nullptr)
        return;
    m_pendingVariables.erase(pending);
    forEachBoundField(list->root(), [&](SObject* node, RichEdit* field) {
        ScriptThread* owner = fieldOwnerOf(node);
        if (owner != nullptr && owner->scriptPlayer() != nullptr &&
            variablePath(owner, field->variableName().c_str()) == path)
            showVariable(owner, node, field);
    });
}

void CorePlayer::updateBoundTextFields() {
    // What showing stores (a getter's writes) waits for the next frame.
    const std::vector<std::string> pending = m_pendingVariables;
    for (const std::string& path : pending)
        applyPendingVariable(path);
}

bool CorePlayer::showVariable(ScriptThread* owner, SObject* node, RichEdit* field) {
    ScriptAtom value;
    if (getVariable(owner, field->variableName().c_str(), &value, nullptr, 0) == 0)
        return false;
    char* text = atomToCString(value);
    if (text != nullptr && field->setText(text, (field->flags() & RichEdit::kHtml) != 0) != 0)
        node->setDirty(SObject::kNeedsRedraw);
    TXgc::systemFree(text);
    return true;
}
