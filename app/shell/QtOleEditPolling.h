#pragma once

// Polls the copies of embedded items that the desktop's programs edit (KivOleEditWatch) about
// once a second while any is watched, from the program's event loop. Safe to call again.
void QtStartOleEditPolling();
// How often the copies are looked at, in milliseconds (1000 unless set): tests that wait for a
// copy to be taken back set it shorter. Takes effect at once when polling runs.
void QtSetOleEditPollInterval(int milliseconds);
