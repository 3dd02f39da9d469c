/*
 * Checks how a document string is split into fields at each backslash followed by "n", in CP932
 * bytes. The expectations are UTF-8, so Field converts the text on the way in and the result on
 * the way out.
 */
#include "app/engine/document/KivDocString.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/Cp932.h"
#include "platform/StringResources.h"

namespace {

using kiv::platform::Cp932ToUtf8;
using kiv::platform::Utf8ToCp932;

std::string Field(const std::string& utf8, KivDocStringIndex index) {
    return Cp932ToUtf8(KivDocString(CKivStream(std::string_view(Utf8ToCp932(utf8))), index).Str());
}

TEST(KivDocString, TakesTheFieldsOfTheShippedFileType) {
    // A missing resource becomes empty text, which then fails the expectations below that want a
    // name.
    std::string text = Cp932ToUtf8(kiv::platform::FindModuleString("tavKiv", kDocumentTypeString).value_or(""));
    EXPECT_EQ(Field(text, KivDocStringIndex::WindowTitle), "");
    EXPECT_EQ(Field(text, KivDocStringIndex::DocName), "tavKiv-");
    EXPECT_EQ(Field(text, KivDocStringIndex::FilterName), "tavKiv 図面ﾌｧｲﾙ (*.kiv)");
    EXPECT_EQ(Field(text, KivDocStringIndex::FilterExt), ".kiv");
    EXPECT_EQ(Field(text, KivDocStringIndex::RegFileTypeName), "tavKiv 図面");
}

TEST(KivDocString, BreaksOnlyAtABackslashThatIsACharacterOfItsOwn) {
    // "ソ" is 0x83 0x5C in CP932: its trail byte followed by "n" is no break.
    EXPECT_EQ(Field("a\\nソn\\nc", KivDocStringIndex::DocName), "ソn");
    EXPECT_EQ(Field("a\\nb", KivDocStringIndex::FileNewName), "");  // fewer fields
    // The closing break starts a third field that is empty, giving the same result as no third
    // field.
    EXPECT_EQ(Field("a\\nb\\n", KivDocStringIndex::FileNewName), "");
    // A backslash before any other letter stays in the field as text.
    EXPECT_EQ(Field("a\\b", KivDocStringIndex::WindowTitle), "a\\b");
}

}  // namespace
