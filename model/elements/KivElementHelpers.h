#pragma once

// Small rules that several element classes share.

class CKivConfig;
class CKivInst;
class CKivPoint;

// A line-pattern number given to an element's Set, as the element stores it: the remainder of
// a truncating division by the number of installed patterns. Without installation settings, or
// with no pattern installed, the number stays as given (nothing to divide by).
int KivPatternModulo(const CKivInst* inst, int pattern);

// The line-end size (mm: x length, y spread) that arrow draw atoms point at: the drawing's style
// section, or the style section's default for an element held by no drawing (a parts-library
// preview). The reference stays valid as long as the drawing.
const CKivPoint& KivArrowSize(const CKivConfig* config);
