#pragma once

#include <QList>
#include <QKeySequence>

struct AcceleratorEntry;

// The toolkit's shortcuts for a key-table entry (a virtual-key code with its modifiers): Enter
// has two keys; a code the toolkit has no key for gives none.
QList<QKeySequence> QtKeySequences(const AcceleratorEntry& entry);
