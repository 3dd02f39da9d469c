#pragma once

class CKivNumberDialog;
class QWidget;

// The windows of the key input's dialogs, modal over owner (may be null). The sheets run in a
// QtPropertySheet.

// A typed-number dialog: true when it ended with OK and its result is computed.
bool QtRunNumberDialog(CKivNumberDialog& dialog, QWidget* owner);
// The YES or NO question: 1 YES (or Enter), 2 NO (or Escape), 0 its escape button.
int QtRunYesNoDialog(QWidget* owner);
