#pragma once
// Alt+letter for labels, as a dialog has it: the letter after '&' in a label's text moves the
// focus to the control that follows the label in the tab order (an edit, a list). Buttons and
// check boxes keep the application's own handling of their mnemonics.
#include <windows.h>

#include <string>

namespace gyrandel::toolkit {

// The letter after the first single '&' of a caption, in lower case; 0 when there is none.
char MnemonicOf(const std::string& caption);

// For the WM_SYSCHAR of Alt+key (the key down has gone to the system, so that the Alt key's release
// does not open the menu): answers true when `key` was a label's mnemonic and the focus moved.
bool FocusByLabelMnemonic(HWND form, char key);

}  // namespace gyrandel::toolkit
