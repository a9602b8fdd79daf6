// TextInputClient: what a text field does with the keyboard focus. The
// player decides which field holds the caret and which keys reach it; the
// text fields decide what the caret, the selection and a typed key do.
// Text fields register one client with the player; without one a focused
// field holds the caret and takes no key.
#pragma once

class SObject;
struct ZarvoKey;

class TextInputClient {
public:
    virtual ~TextInputClient() = default;
    // The edit-text node gained (true) or lost the caret.
    virtual void focusChanged(SObject* field, bool focused) = 0;
    // A key press for the field holding the caret; whether the field took
    // it (then it goes nowhere else).
    virtual bool keyPress(SObject* field, ZarvoKey& key) = 0;
};
