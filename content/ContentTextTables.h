// The text engine's state of one content (the anti-aliasing tables its
// script sets), owned by the content, which lives below the text library.
#pragma once

class ContentTextTables {
public:
    virtual ~ContentTextTables() = default;
};
