/*
 * Turns an accelerator entry, a virtual key code with its modifier flags, into the Qt key
 * sequences that stand for it. Letters, digits, function keys and pad digits are mapped by their
 * distance from the first of their range, the other keys one by one. The list can hold one
 * sequence, two for Return, or none for a code that is not mapped.
 */
#include "app/shell/QtKeys.h"

#include "app/engine/command/CKivMenuDefinition.h"
#include "app/engine/command/KivVirtualKeys.h"

namespace vk = kiv::vk;

namespace {

// Relies on Qt numbering the keys of each range consecutively, as the virtual codes do: kA + 2
// gives Key_A + 2, which is Key_C.
Qt::Key Offset(Qt::Key first, unsigned n) { return static_cast<Qt::Key>(first + static_cast<int>(n)); }

}  // namespace

QList<QKeySequence> QtKeySequences(const AcceleratorEntry& entry) {
    const unsigned code = entry.key;
    Qt::KeyboardModifiers modifiers;
    if (entry.HasShift()) modifiers |= Qt::ShiftModifier;
    if (entry.HasControl()) modifiers |= Qt::ControlModifier;
    if (entry.HasAlt()) modifiers |= Qt::AltModifier;

    QList<QKeyCombination> keys;
    // The number pad's keys only, as their codes mean.
    const Qt::KeyboardModifiers pad = modifiers | Qt::KeypadModifier;
    if (code >= vk::kA && code <= vk::kZ) {
        keys << QKeyCombination(modifiers, Offset(Qt::Key_A, code - vk::kA));
    } else if (code >= vk::k0 && code <= vk::k9) {
        keys << QKeyCombination(modifiers, Offset(Qt::Key_0, code - vk::k0));
    } else if (code >= vk::kF1 && code < vk::kF1 + 24u) {
        // Covers 24 keys: kF1 + 23 becomes Key_F24, and kF1 + 24 is already outside.
        keys << QKeyCombination(modifiers, Offset(Qt::Key_F1, code - vk::kF1));
    } else if (code >= vk::kNumpad0 && code <= vk::kNumpad0 + 9u) {
        // Qt has no key codes of their own for the pad's digits. The keypad modifier alone tells
        // them from the main row, so kNumpad0 + 5 becomes Key_5 with that modifier.
        keys << QKeyCombination(pad, Offset(Qt::Key_0, code - vk::kNumpad0));
    } else {
        switch (code) {
        case vk::kBack: keys << QKeyCombination(modifiers, Qt::Key_Backspace); break;
        case vk::kTab: keys << QKeyCombination(modifiers, Qt::Key_Tab); break;
        case vk::kReturn:
            // Qt has separate codes for the main Return key and the pad's Enter, so this one code
            // yields two keys.
            keys << QKeyCombination(modifiers, Qt::Key_Return)
                 << QKeyCombination(modifiers, Qt::Key_Enter);
            break;
        case vk::kEscape: keys << QKeyCombination(modifiers, Qt::Key_Escape); break;
        case vk::kSpace: keys << QKeyCombination(modifiers, Qt::Key_Space); break;
        case vk::kPrior: keys << QKeyCombination(modifiers, Qt::Key_PageUp); break;
        case vk::kNext: keys << QKeyCombination(modifiers, Qt::Key_PageDown); break;
        case vk::kEnd: keys << QKeyCombination(modifiers, Qt::Key_End); break;
        case vk::kHome: keys << QKeyCombination(modifiers, Qt::Key_Home); break;
        case vk::kLeft: keys << QKeyCombination(modifiers, Qt::Key_Left); break;
        case vk::kUp: keys << QKeyCombination(modifiers, Qt::Key_Up); break;
        case vk::kRight: keys << QKeyCombination(modifiers, Qt::Key_Right); break;
        case vk::kDown: keys << QKeyCombination(modifiers, Qt::Key_Down); break;
        case vk::kInsert: keys << QKeyCombination(modifiers, Qt::Key_Insert); break;
        case vk::kDelete: keys << QKeyCombination(modifiers, Qt::Key_Delete); break;
        case vk::kMultiply: keys << QKeyCombination(pad, Qt::Key_Asterisk); break;
        case vk::kAdd: keys << QKeyCombination(pad, Qt::Key_Plus); break;
        case vk::kSubtract: keys << QKeyCombination(pad, Qt::Key_Minus); break;
        case vk::kDecimal: keys << QKeyCombination(pad, Qt::Key_Period); break;
        case vk::kDivide: keys << QKeyCombination(pad, Qt::Key_Slash); break;
        default: break;
        }
    }
    // Each key gets a sequence of its own, which makes them alternatives. Put together in one
    // QKeySequence they would have to be pressed one after the other.
    QList<QKeySequence> sequences;
    for (const QKeyCombination& key : keys) sequences << QKeySequence(key);
    return sequences;
}
