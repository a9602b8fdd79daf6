// ImportedContent: one link of the chain of contents a content imports
// characters from. The links are collected records, so an exporter lives as
// long as a content that imports from it.
#pragma once

#include "memory/GCMember.h"
#include "memory/GCObject.h"

class ScriptPlayer;

class ImportedContent : public TXgc::GCObject {
public:
    ImportedContent(ScriptPlayer* content, ImportedContent* next) : m_content(content), m_next(next) {}

    ScriptPlayer* content() const { return m_content; }
    ImportedContent* next() const { return m_next; }

private:
    TXgc::GCMember<ScriptPlayer> m_content;
    TXgc::GCMember<ImportedContent> m_next;
};
