#pragma once
// Alt+letter for labels, as a dialog has it: the letter after '&' in a label's text moves the
// focus to the control that follows the label in the tab order (an edit, a list). Buttons and
// check boxes keep the application's own handling of their mnemonics.
#include <windows.h>

#include <string>

namespace gyrandel::toolkit {

// The letter after the first single '&' of a caption, in lower case; 0 when there is none.
char MnemonicOf(const std::string& caption);

// For a form's PreviewKey: answers true when the key was a label's mnemonic and the focus moved.
bool FocusByLabelMnemonic(HWND form, const MSG& message);

}  // namespace gyrandel::toolkit
