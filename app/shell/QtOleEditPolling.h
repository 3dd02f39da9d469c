#pragma once

// Polls the copies of embedded items that the desktop's programs edit (KivOleEditWatch) about
// once a second while any is watched, from the program's event loop. Safe to call again.
void QtStartOleEditPolling();
