// Values: round trips of every type, the size rules of RegQueryValueExW, names without case.
#include <cstring>

#include "registry_test_support.h"

namespace registry_test {
namespace {

using RegistryValues = RegistryTest;

// Writes the whole table through one key, closes it, sets the store path again and reads
// everything back. Type and bytes must both match, so a value that only survived in memory or lost
// its type would show.
TEST_F(RegistryValues, EveryTypeRoundTripsThroughAFreshStoreObject) {
    struct Case {
        const char16_t* name;
        DWORD type;
        std::vector<std::uint8_t> bytes;
    };
    // The edge cases sit side by side: "Empty" holds two zero bytes while "NoData" holds none,
    // "Text" includes a character that needs a surrogate pair, "Blob" has zeros inside, and the
    // last entry has an empty name, which is the key's default value.
    const std::vector<Case> cases = {
        {u"Language", REG_SZ, SzBytes(u"7")},
        {u"Text", REG_SZ, SzBytes(u"Gr\u00fc\u00dfe \U0001F4F6")},
        {u"Empty", REG_SZ, SzBytes(u"")},
        {u"Number", REG_DWORD, DwordBytes(0xF00D1234)},
        {u"Blob", REG_BINARY, {0x00, 0xFF, 0x00, 0x10}},
        {u"NoData", REG_BINARY, {}},
        {u"Marker", REG_NONE, {1, 2, 3}},
        {u"", REG_SZ, SzBytes(u"the default")},
    };
    HKEY key = Create(u"Software\\Corp\\Product");
    for (const Case& c : cases) ASSERT_EQ(SetValue(key, c.name, c.type, c.bytes), ERROR_SUCCESS);
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    SetRegistryStorePath(storePath_);  // a new store object: the values come from the file
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Corp\\Product", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    for (const Case& c : cases) {
        // 99 is none of the types in the table. Starting from 0 would hide a missing write for
        // "Marker", because REG_NONE is 0.
        DWORD type = 99;
        std::vector<std::uint8_t> bytes;
        ASSERT_EQ(ReadValue(key, c.name, type, bytes), ERROR_SUCCESS) << Utf16ToUtf8(c.name);
        EXPECT_EQ(type, c.type) << Utf16ToUtf8(c.name);
        EXPECT_EQ(bytes, c.bytes) << Utf16ToUtf8(c.name);
    }
    // A null name is the default value too.
    DWORD type = 0;
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(ReadValue(key, nullptr, type, bytes), ERROR_SUCCESS);
    EXPECT_EQ(bytes, SzBytes(u"the default"));
    RegCloseKey(key);
}

// The second write changes both type and length, from 32 bytes of text to 4 bytes of number, so
// leftovers of the old data would make the comparison fail. The delete then uses the other case of
// the name, and a second delete must report that nothing is there.
TEST_F(RegistryValues, OverwriteReplacesTypeAndDataAndDeleteRemoves) {
    HKEY key = Create(u"Software\\A");
    ASSERT_EQ(SetValue(key, u"V", REG_SZ, SzBytes(u"long text value")), ERROR_SUCCESS);
    ASSERT_EQ(SetValue(key, u"V", REG_DWORD, DwordBytes(5)), ERROR_SUCCESS);
    DWORD type = 0;
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(ReadValue(key, u"V", type, bytes), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(bytes, DwordBytes(5));

    EXPECT_EQ(RegDeleteValueW(key, u"v"), ERROR_SUCCESS);
    EXPECT_EQ(ReadValue(key, u"V", type, bytes), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValueW(key, u"V"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

// Goes through the size parameter's two roles: on the way in it is the buffer's capacity in bytes,
// on the way out the size of the stored data.
TEST_F(RegistryValues, QuerySizeRules) {
    HKEY key = Create(u"Software\\A");
    const std::vector<std::uint8_t> text = SzBytes(u"abc");  // 8 bytes with the zero
    ASSERT_EQ(SetValue(key, u"S", REG_SZ, text), ERROR_SUCCESS);

    // Null data asks for the size.
    DWORD type = 0;
    DWORD size = 0;
    ASSERT_EQ(RegQueryValueExW(key, u"S", &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(type, REG_SZ);

    // Too small: ERROR_MORE_DATA, the size needed, the buffer untouched.
    std::uint8_t buffer[16];
    // A known pattern makes even a partial copy visible: after the refused call with 7 bytes, all
    // 16 must still be 0xAA.
    std::memset(buffer, 0xAA, sizeof buffer);
    size = 7;
    EXPECT_EQ(RegQueryValueExW(key, u"S", nullptr, buffer, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 8u);
    for (std::uint8_t b : buffer) ASSERT_EQ(b, 0xAA);

    // Exactly big enough, and bigger: the data and its real size.
    for (DWORD given : {8u, 16u}) {
        // Set anew in each round, because the call overwrites it with 8; otherwise the 16-byte
        // case would be tested with a capacity of 8.
        size = given;
        ASSERT_EQ(RegQueryValueExW(key, u"S", nullptr, buffer, &size), ERROR_SUCCESS);
        EXPECT_EQ(size, 8u);
        EXPECT_EQ(std::vector<std::uint8_t>(buffer, buffer + 8), text);
    }
    // Type and size only, or nothing at all.
    EXPECT_EQ(RegQueryValueExW(key, u"S", nullptr, nullptr, nullptr), ERROR_SUCCESS);
    // A buffer without a size is refused, since the call could not know how much fits.
    EXPECT_EQ(RegQueryValueExW(key, u"S", nullptr, buffer, nullptr), ERROR_INVALID_PARAMETER);
    size = sizeof buffer;
    EXPECT_EQ(RegQueryValueExW(key, u"Missing", nullptr, buffer, &size), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

// Each refused write breaks one rule: a REG_DWORD of 3 bytes instead of 4, a string with an odd
// byte count, null data with a size of 4, and a name that is not valid UTF-16.
TEST_F(RegistryValues, BadWritesAreRefusedAndAStringGetsItsZero) {
    HKEY key = Create(u"Software\\A");
    const std::uint8_t three[3] = {1, 2, 3};
    EXPECT_EQ(RegSetValueExW(key, u"D", REG_DWORD, three, 3), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueExW(key, u"S", REG_SZ, three, 3), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueExW(key, u"B", REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER);
    // 0xD800 is the first half of a surrogate pair, and no second half follows it.
    const char16_t broken[] = {u'a', 0xD800, 0};
    EXPECT_EQ(SetValue(key, broken, REG_SZ, SzBytes(u"x")), ERROR_INVALID_PARAMETER);
    DWORD size = 0;
    // The refused write must not leave a value behind, not even an empty one.
    EXPECT_EQ(RegQueryValueExW(key, u"D", nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);

    // "ab" without its terminating zero is stored terminated.
    const std::uint8_t ab[4] = {'a', 0, 'b', 0};
    // Four bytes go in and six come out, the last two being the added zero.
    ASSERT_EQ(RegSetValueExW(key, u"S", REG_SZ, ab, 4), ERROR_SUCCESS);
    DWORD type = 0;
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(ReadValue(key, u"S", type, bytes), ERROR_SUCCESS);
    EXPECT_EQ(bytes, SzBytes(u"ab"));
    RegCloseKey(key);
}

TEST_F(RegistryValues, ValueNamesIgnoreCaseAndKeepTheirFirstSpelling) {
    HKEY key = Create(u"Software\\A");
    ASSERT_EQ(SetValue(key, u"ShowInternet", REG_SZ, SzBytes(u"1")), ERROR_SUCCESS);
    ASSERT_EQ(SetValue(key, u"SHOWINTERNET", REG_SZ, SzBytes(u"0")), ERROR_SUCCESS);
    ASSERT_EQ(SetValue(key, u"\u00c4rger", REG_SZ, SzBytes(u"upper")), ERROR_SUCCESS);
    ASSERT_EQ(SetValue(key, u"\u00e4RGER", REG_SZ, SzBytes(u"lower")), ERROR_SUCCESS);

    std::vector<std::pair<std::u16string, std::vector<std::uint8_t>>> seen;
    // The loop has no bound of its own: it ends at ERROR_NO_MORE_ITEMS, and any other error ends
    // the test through the assertion.
    for (DWORD i = 0;; ++i) {
        char16_t name[64];
        // In: the room in `name`, in characters. Out: the name's length without its zero, which
        // the string built below relies on. Like `cb`, it is declared inside the loop so that
        // every call starts with the full capacity.
        DWORD cch = 64;
        std::uint8_t data[64];
        DWORD cb = sizeof data;
        const LSTATUS status = RegEnumValueW(key, i, name, &cch, nullptr, data, &cb);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        ASSERT_EQ(status, ERROR_SUCCESS);
        seen.emplace_back(std::u16string(name, cch), std::vector<std::uint8_t>(data, data + cb));
    }
    // Four writes leave two values; an extra entry would mean that one spelling was taken for a
    // new name.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, u"ShowInternet");
    EXPECT_EQ(seen[0].second, SzBytes(u"0"));
    EXPECT_EQ(seen[1].first, u"\u00c4rger");
    EXPECT_EQ(seen[1].second, SzBytes(u"lower"));
    RegCloseKey(key);
}

// No key is created beforehand, so the first two calls succeed only if the setters create the
// whole path. The getters are then given other spellings of path and name.
TEST_F(RegistryValues, ConvenienceFormsCreateKeysAndCheckTypes) {
    ASSERT_EQ(RegSetString(HKEY_LOCAL_MACHINE, u"Software\\Corp\\Product", u"Language", u"12"),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetDword(HKEY_LOCAL_MACHINE, u"Software\\Corp\\Product\\ProfileData", u"tpc", 3),
              ERROR_SUCCESS);
    std::u16string out = u"untouched";
    ASSERT_EQ(RegGetString(HKEY_LOCAL_MACHINE, u"software\\CORP\\product", u"language", out), ERROR_SUCCESS);
    EXPECT_EQ(out, u"12");
    DWORD number = 99;
    ASSERT_EQ(RegGetDword(HKEY_LOCAL_MACHINE, u"Software\\Corp\\Product\\ProfileData", u"TPC", number),
              ERROR_SUCCESS);
    EXPECT_EQ(number, 3u);

    // Failures leave the output alone.
    out = u"untouched";
    number = 99;
    EXPECT_EQ(RegGetString(HKEY_LOCAL_MACHINE, u"Software\\Corp\\Product", u"Missing", out),
              ERROR_FILE_NOT_FOUND);
    // A missing key gives the same error as a missing value, so a caller cannot tell the two apart
    // by the status.
    EXPECT_EQ(RegGetString(HKEY_LOCAL_MACHINE, u"Software\\Nobody", u"Language", out), ERROR_FILE_NOT_FOUND);
    // Types are not converted: the number 3 is not returned as text, and the text "12" in the
    // second check is not parsed as a number.
    EXPECT_EQ(RegGetString(HKEY_LOCAL_MACHINE, u"Software\\Corp\\Product\\ProfileData", u"tpc", out),
              ERROR_UNSUPPORTED_TYPE);
    EXPECT_EQ(RegGetDword(HKEY_LOCAL_MACHINE, u"Software\\Corp\\Product", u"Language", number),
              ERROR_UNSUPPORTED_TYPE);
    // The literal holds two backslashes in a row, which makes an empty key name between them.
    EXPECT_EQ(RegSetString(HKEY_LOCAL_MACHINE, u"Software\\\\Bad", u"V", u"x"), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(out, u"untouched");
    EXPECT_EQ(number, 99u);

    // The text ends at its first zero even when the data holds more.
    HKEY key = Create(u"Software\\Corp\\Product");
    // The explicit length 7 is needed: built from the pointer alone, the string would stop at the
    // inner zero and hold only "one". With the final zero, 16 bytes are stored.
    ASSERT_EQ(SetValue(key, u"Two", REG_SZ, SzBytes(std::u16string(u"one\0two", 7))), ERROR_SUCCESS);
    ASSERT_EQ(RegGetString(HKEY_LOCAL_MACHINE, u"Software\\Corp\\Product", u"Two", out), ERROR_SUCCESS);
    EXPECT_EQ(out, u"one");
    RegCloseKey(key);
}

}  // namespace
}  // namespace registry_test
