/*
 * Converts the dimension style to and from text. The text constructor zeroes the fields first, so
 * one that extraction leaves alone reads 0, not its header default; joining and extraction must
 * keep the same field order.
 */
#include "base/CKivSize.h"

#include "base/CKivStream.h"

CKivSize::CKivSize(const CKivStream& text)
    : textGap(0.0), pointGap(0.0), extension(0.0), overshoot(0.0), arrowKind(0) {
    CKivStream copy(text);
    copy >> *this;
}

CKivSize::~CKivSize() = default;

CKivStream::CKivStream(const CKivSize& value)
    : CKivStream(KivJoin({CKivStream(value.textGap), CKivStream(value.pointGap),
                          CKivStream(value.extension), CKivStream(value.overshoot),
                          CKivStream(value.arrowKind)})) {}

CKivStream& CKivStream::operator>>(CKivSize& value) {
    return *this >> value.textGap >> value.pointGap >> value.extension >> value.overshoot >>
           value.arrowKind;
}
