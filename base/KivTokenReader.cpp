/*
 * Takes tokens off the front of a string_view and converts them into numbers and geometry values.
 * NextToken is the one place that moves text_ forward; the scalar operators convert a single token
 * each, and the shape operators chain the operators of their members. The order of a chain is
 * therefore the field order of the text, and reordering it changes what existing records mean.
 */
#include "base/KivTokenReader.h"

#include "base/CKivAngle.h"
#include "base/CKivArc.h"
#include "base/CKivArrow.h"
#include "base/CKivCircle.h"
#include "base/CKivEllipse.h"
#include "base/CKivLine.h"
#include "base/CKivOval.h"
#include "base/CKivPoint.h"
#include "base/KivNumberText.h"

namespace kiv {

// " ,a b, " gives begin 2 and end 5, so "a b" keeps its inner blank.
std::string_view TrimSeparators(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size() && IsSeparator(text[begin])) ++begin;
    // Stopping at begin makes a text of separators alone come out empty instead of running back
    // past its start.
    std::size_t end = text.size();
    while (end > begin && IsSeparator(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

}  // namespace kiv

namespace {

// Parsing goes into a local, so a conversion that fails part way cannot disturb the caller's
// value.
template <typename T, typename Parse>
void ReadScalar(KivTokenReader& reader, T& value, Parse parse) {
    T parsed{};
    if (parse(reader.NextToken(), parsed)) value = parsed;
}

}  // namespace

// A run of separators counts as one, so "1,,2" yields "1" and "2" with no empty field between. The
// separator after a token stays in text_: after the first token of "1, 2", Consumed is 1.
std::string_view KivTokenReader::NextToken() {
    std::size_t begin = 0;
    while (begin < text_.size() && kiv::IsSeparator(text_[begin])) ++begin;
    std::size_t end = begin;
    while (end < text_.size() && !kiv::IsSeparator(text_[end])) ++end;
    std::string_view token = text_.substr(begin, end - begin);
    // remove_prefix keeps the position in the text, which Consumed counts from.
    text_.remove_prefix(end);
    return token;
}

KivTokenReader& KivTokenReader::operator>>(double& value) {
    ReadScalar(*this, value, kiv::ParseDouble);
    return *this;
}

KivTokenReader& KivTokenReader::operator>>(int& value) {
    ReadScalar(*this, value, kiv::ParseInt);
    return *this;
}

KivTokenReader& KivTokenReader::operator>>(unsigned& value) {
    ReadScalar(*this, value, kiv::ParseUnsigned);
    return *this;
}

KivTokenReader& KivTokenReader::operator>>(long& value) {
    ReadScalar(*this, value, kiv::ParseLong);
    return *this;
}

KivTokenReader& KivTokenReader::operator>>(unsigned long& value) {
    ReadScalar(*this, value, kiv::ParseUnsignedLong);
    return *this;
}

// The token is in degrees, and the constructor normalises it: "450" is stored as 90.
KivTokenReader& KivTokenReader::operator>>(CKivAngle& value) {
    double degrees = 0.0;
    if (kiv::ParseDouble(NextToken(), degrees)) value = CKivAngle(degrees, 0);
    return *this;
}

KivTokenReader& KivTokenReader::operator>>(CKivPoint& value) {
    return *this >> value.x >> value.y;
}

KivTokenReader& KivTokenReader::operator>>(CKivLine& value) {
    return *this >> value.p1 >> value.p2;
}

KivTokenReader& KivTokenReader::operator>>(CKivCircle& value) {
    return *this >> value.centre >> value.radius;
}

// Five numbers in a row: centre x and y, radius, start, end.
KivTokenReader& KivTokenReader::operator>>(CKivArc& value) {
    return *this >> value.circle >> value.start >> value.end;
}

KivTokenReader& KivTokenReader::operator>>(CKivOval& value) {
    return *this >> value.centre >> value.radii >> value.rotation;
}

KivTokenReader& KivTokenReader::operator>>(CKivEllipse& value) {
    return *this >> value.oval >> value.start >> value.end;
}

KivTokenReader& KivTokenReader::operator>>(CKivArrow& value) {
    return *this >> value.start >> value.end;
}
