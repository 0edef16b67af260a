/*
 * Turns JSON text into a checked Scenario or a single NetworkSpec. ParseWith parses the text and
 * runs a Read function; these walk the objects through ObjectReader, which overwrites a default
 * only when a field is present and correct. The first fault throws a FieldError, which ParseWith
 * catches and stores as place and reason, so callers get a result and no half-filled scenario.
 * Each reader ends with Finish, which must come after every field has been asked for.
 */
#include "scenario_loader.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace radiocore {

using nlohmann::json;

// `place` is a path such as /networks/0/ssid for a wrong field, a line and column for broken JSON,
// or "file" when the file can't be opened.
std::string ScenarioError::Message() const {
    return "Failed to load scenario \"" + source + "\": " + place + ": " + reason;
}

// Accepts exactly 17 characters: six pairs of hex digits with five separators. Colon and hyphen
// may be mixed, and either letter case will do.
std::optional<MacAddress> ParseMac(std::string_view text) {
    if (text.size() != 17)
        return std::nullopt;
    MacAddress mac{};
    for (std::size_t i = 0; i < 6; ++i) {
        // Pair i starts at i * 3, so its separator sits just before it, at 2, 5, 8, 11 and 14. The
        // first pair has none, and i = 0 would index before the text.
        if (i > 0 && text[i * 3 - 1] != ':' && text[i * 3 - 1] != '-')
            return std::nullopt;
        unsigned value = 0;
        for (std::size_t j = 0; j < 2; ++j) {
            const char c = text[i * 3 + j];
            if (!std::isxdigit(static_cast<unsigned char>(c)))
                return std::nullopt;
            // Builds the byte digit by digit: "5A" gives 5, then 5 * 16 + 10 = 90. The cast to
            // unsigned char is needed because the ctype functions are undefined for negative
            // values.
            value = value * 16 +
                    static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c))
                                              ? c - '0'
                                              : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
        }
        mac[i] = static_cast<std::uint8_t>(value);
    }
    return mac;
}

std::string FormatMac(const MacAddress& mac) {
    // 17 characters and the terminating null.
    char text[18];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3], mac[4],
                  mac[5]);
    return text;
}

// Returns 0 for a channel that isn't listed, which ReadNetwork uses as its test for existence.
// Channels 1 to 14 share one value, and the 5 GHz channels have gaps and so need a table.
std::uint8_t BandOfChannel(int channel) {
    if (channel >= 1 && channel <= 14)
        return 0x3;  // 802.11b and g
    static const std::set<int> k5GHz = {36,  40,  44,  48,  52,  56,  60,  64,  100, 104, 108, 112,
                                        116, 120, 124, 128, 132, 136, 140, 149, 153, 157, 161, 165};
    return k5GHz.count(channel) ? 0x4 : 0;
}

namespace {

// Thrown inside the loader only, caught at its edge and turned into a ScenarioError.
struct FieldError {
    // Slash-separated path from the root of the document, with list elements by index.
    std::string place;
    std::string reason;
};

// Never returns, so the checks that call it need no else branch and the code after them can rely
// on the value.
[[noreturn]] void Fail(const std::string& place, const std::string& reason) {
    throw FieldError{place, reason};
}

std::string Quoted(const std::string& s) {
    return "\"" + s + "\"";
}

// Walks one JSON object, checking types and refusing names it does not know.
class ObjectReader {
public:
    // Keeps a reference to the JSON object, which must outlive the reader. The type is checked
    // here because Find and Finish rely on an object.
    ObjectReader(const json& object, std::string path) : m_object(object), m_path(std::move(path)) {
        if (!object.is_object())
            Fail(Place(), "expected an object");
    }

    // The root has an empty path, so that FieldPlace gives "/adapter" and not "//adapter"; only
    // when the root itself is named does it become "/".
    std::string Place() const { return m_path.empty() ? "/" : m_path; }
    std::string FieldPlace(const std::string& name) const { return m_path + "/" + name; }

    // Records the name even when the field is absent. Being asked for is what makes a name known
    // to Finish, so optional fields must go through here too.
    const json* Find(const std::string& name) {
        m_known.insert(name);
        auto it = m_object.find(name);
        return it == m_object.end() ? nullptr : &*it;
    }

    // An absent field leaves `out` alone, so the defaults in the spec structs stay in force. The
    // other typed readers work the same way.
    void Bool(const std::string& name, bool& out) {
        if (const json* v = Find(name)) {
            if (!v->is_boolean())
                Fail(FieldPlace(name), "expected true or false");
            out = v->get<bool>();
        }
    }

    template <typename Int>
    void Number(const std::string& name, Int& out, long long min, long long max) {
        if (const json* v = Find(name)) {
            // Refuses fractions and also 6.0, which JSON stores as a floating-point number.
            if (!v->is_number_integer())
                Fail(FieldPlace(name), "expected a whole number");
            const long long n = v->get<long long>();
            // Both limits are allowed, and the test is done in long long before the cast, so a
            // value too large for Int is reported and not cut down. Channel 166 gives "166 is
            // outside 1 to 165".
            if (n < min || n > max)
                Fail(FieldPlace(name),
                     std::to_string(n) + " is outside " + std::to_string(min) + " to " + std::to_string(max));
            out = static_cast<Int>(n);
        }
    }

    // The result tells whether the field was present, not whether it has content: an empty text
    // returns true. Callers that need content test for it themselves.
    bool String(const std::string& name, std::string& out) {
        if (const json* v = Find(name)) {
            if (!v->is_string())
                Fail(FieldPlace(name), "expected a text");
            out = v->get<std::string>();
            return true;
        }
        return false;
    }

    // Absence is an error only if `required`; a text that is present but malformed always is.
    void Mac(const std::string& name, MacAddress& out, bool required) {
        std::string text;
        if (!String(name, text)) {
            if (required)
                Fail(FieldPlace(name), "missing");
            return;
        }
        const auto mac = ParseMac(text);
        if (!mac)
            Fail(FieldPlace(name), Quoted(text) + " is not a MAC address like 00:11:22:33:44:55");
        out = *mac;
    }

    void Ipv4(const std::string& name, std::array<std::uint8_t, 4>& out) {
        std::string text;
        if (!String(name, text))
            return;
        unsigned a, b, c, d;
        char tail;
        if (std::sscanf(text.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &tail) != 4 || a > 255 || b > 255 ||
            c > 255 || d > 255)
            Fail(FieldPlace(name), Quoted(text) + " is not an IPv4 address");
        out = {static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(c),
               static_cast<std::uint8_t>(d)};
    }

    template <typename Enum>
    void Word(const std::string& name, Enum& out, const std::map<std::string, Enum>& words,
              const char* what) {
        std::string text;
        if (!String(name, text))
            return;
        const auto it = words.find(text);
        if (it == words.end()) {
            std::string known;
            // Lists the accepted words in the message; they come out in alphabetical order because
            // std::map is sorted.
            for (const auto& [word, value] : words) known += (known.empty() ? "" : ", ") + word;
            Fail(FieldPlace(name),
                 std::string("unknown ") + what + " " + Quoted(text) + " (known: " + known + ")");
        }
        out = it->second;
    }

    // Refuses names the reader was never asked about (a misspelt field would be lost silently).
    void Finish() const {
        for (auto it = m_object.begin(); it != m_object.end(); ++it)
            if (!m_known.count(it.key()))
                Fail(FieldPlace(it.key()), "unknown field");
    }

private:
    // A reference, not a copy, so reading nested objects doesn't duplicate the tree.
    const json& m_object;
    std::string m_path;
    std::set<std::string> m_known;
};

// True for an empty string; the key checks in ReadNetwork test the length first.
bool IsHex(const std::string& s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}
// Bytes of 128 and above fail whether char is signed or not, as they are either negative or
// greater than 126.
bool IsPrintableAscii(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= 32 && c <= 126; });
}

// Weights the seven digits 3, 1, 3, 1, 3, 1, 3 and returns what is missing to the next multiple of
// ten. For 1234567, taken from the right: 21 + 6 + 15 + 4 + 9 + 2 + 3 = 60, so the check digit is
// 0 and the full PIN is 12345670. The outer % 10 turns a 10 into 0.
int WpsChecksum(unsigned first7) {
    unsigned sum = 0;
    for (int i = 0; i < 7; ++i) {
        const unsigned digit = first7 % 10;  // d7 first
        first7 /= 10;
        sum += (i % 2 == 0) ? 3 * digit : digit;
    }
    return static_cast<int>((10 - sum % 10) % 10);
}

const std::map<std::string, SecurityKind> kSecurityWords = {
    {"open", SecurityKind::Open},
    {"wep", SecurityKind::Wep},
    {"wpa-psk", SecurityKind::WpaPsk},
    {"wpa2-psk", SecurityKind::Wpa2Psk},
    {"wpa-wpa2-psk", SecurityKind::WpaWpa2Psk},
    {"wpa-enterprise", SecurityKind::WpaEnterprise},
    {"wpa2-enterprise", SecurityKind::Wpa2Enterprise},
    {"wpa-wpa2-enterprise", SecurityKind::WpaWpa2Enterprise},
};
const std::map<std::string, CipherKind> kCipherWords = {{"none", CipherKind::None},
                                                        {"tkip", CipherKind::Tkip},
                                                        {"aes", CipherKind::Aes},
                                                        {"tkip-aes", CipherKind::TkipAes}};

// Everything but open and WEP, so the enterprise kinds count as WPA and need a cipher too.
bool IsWpa(SecurityKind s) {
    return s != SecurityKind::Open && s != SecurityKind::Wep;
}
// The kinds whose key is a passphrase; only these have the key's form checked as a WPA key.
bool IsPsk(SecurityKind s) {
    return s == SecurityKind::WpaPsk || s == SecurityKind::Wpa2Psk || s == SecurityKind::WpaWpa2Psk;
}

void ReadWps(const json& value, const std::string& path, WpsSpec& wps) {
    ObjectReader r(value, path);
    r.Bool("push_button", wps.pushButton);
    r.Bool("pin", wps.pin);
    r.Bool("button_pressed", wps.buttonPressed);
    r.Bool("pin_locked", wps.pinLocked);
    r.Bool("accepts_adapter_pin", wps.acceptsAdapterPin);
    r.Bool("configured", wps.configured);
    if (r.String("ap_pin", wps.apPin)) {
        const std::string& pin = wps.apPin;
        if (pin.size() != 8 ||
            !std::all_of(pin.begin(), pin.end(), [](char c) { return c >= '0' && c <= '9'; }))
            Fail(r.FieldPlace("ap_pin"), "expected 8 decimal digits");
        // std::stoul can't throw here: the check above has made sure of digits, and seven of them
        // fit in an unsigned long.
        if (WpsChecksum(static_cast<unsigned>(std::stoul(pin.substr(0, 7)))) != pin[7] - '0')
            Fail(r.FieldPlace("ap_pin"), "the last digit is not the check digit of the first seven");
        // A printed PIN implies the PIN method, and since this runs after "pin" was read it wins
        // even over an explicit false.
        wps.pin = true;
    }
    // Tested after all fields are read, so it doesn't matter in which order the JSON lists them.
    if (wps.buttonPressed && !wps.pushButton)
        Fail(r.FieldPlace("button_pressed"), "the access point offers no push button");
    r.Finish();
}

// Also used for a single network, where `path` is empty and places begin at "/ssid". Checks that
// compare fields come after the fields involved have been read.
NetworkSpec ReadNetwork(const json& value, const std::string& path) {
    ObjectReader r(value, path);
    NetworkSpec n;
    if (!r.String("ssid", n.ssid) || n.ssid.empty())
        Fail(r.FieldPlace("ssid"), "missing or empty");
    // The limit counts bytes of the UTF-8 text, so a name with accented letters reaches it with
    // fewer than 32 characters.
    if (n.ssid.size() > 32)
        Fail(r.FieldPlace("ssid"), "longer than 32 bytes");
    r.Mac("bssid", n.bssid, true);
    r.Number("channel", n.channel, 1, 165);
    // The range alone isn't enough: 15 lies between 1 and 165 but is no channel.
    if (BandOfChannel(n.channel) == 0)
        Fail(r.FieldPlace("channel"), "channel " + std::to_string(n.channel) + " does not exist");
    std::string type = "infrastructure";
    if (r.String("type", type)) {
        if (type != "infrastructure" && type != "adhoc")
            Fail(r.FieldPlace("type"),
                 "unknown network type " + Quoted(type) + " (known: infrastructure, adhoc)");
    }
    n.adHoc = type == "adhoc";
    r.Word("security", n.security, kSecurityWords, "security");
    // Remembers whether the field was there, because its default is also None. An explicit "none"
    // on a WPA network must fail below and not be replaced by the usual cipher.
    const bool cipherGiven = r.Find("cipher") != nullptr;
    r.Word("cipher", n.cipher, kCipherWords, "cipher");
    if (!cipherGiven && IsWpa(n.security)) {
        // WPA alone gets TKIP, WPA2 alone gets AES and the mixed kinds get both, so "wpa2-psk"
        // without a cipher becomes Aes.
        n.cipher = n.security == SecurityKind::WpaPsk || n.security == SecurityKind::WpaEnterprise
                       ? CipherKind::Tkip
                   : n.security == SecurityKind::Wpa2Psk || n.security == SecurityKind::Wpa2Enterprise
                       ? CipherKind::Aes
                       : CipherKind::TkipAes;
    }
    if (IsWpa(n.security) && n.cipher == CipherKind::None)
        Fail(r.FieldPlace("cipher"), "a WPA network needs TKIP or AES");
    if (!IsWpa(n.security) && n.cipher != CipherKind::None)
        Fail(r.FieldPlace("cipher"), "only WPA networks have a cipher");
    r.String("key", n.key);
    const std::string keyPlace = r.FieldPlace("key");
    switch (n.security) {
        case SecurityKind::Open:
            if (!n.key.empty())
                Fail(keyPlace, "an open network has no key");
            break;
        case SecurityKind::Wep:
            // Ten or 26 characters must be hexadecimal, while 5 or 13 may be anything. An empty
            // key has none of these lengths, so a WEP network must state its key.
            if (!((n.key.size() == 10 || n.key.size() == 26) && IsHex(n.key)) && n.key.size() != 5 &&
                n.key.size() != 13)
                Fail(keyPlace, "a WEP key has 10 or 26 hexadecimal digits, or 5 or 13 characters");
            break;
        // The enterprise kinds land here as well and pass without a check of their key.
        default:
            if (IsPsk(n.security) && !((n.key.size() >= 8 && n.key.size() <= 63 && IsPrintableAscii(n.key)) ||
                                       (n.key.size() == 64 && IsHex(n.key))))
                Fail(keyPlace, "a WPA key has 8 to 63 printable characters or 64 hexadecimal digits");
            break;
    }
    r.Number("signal", n.signal, 0, 100);
    r.Bool("hidden", n.hidden);
    r.Bool("n", n.n);
    r.Bool("internet", n.internet);
    if (const json* wps = r.Find("wps"))
        ReadWps(*wps, r.FieldPlace("wps"), n.wps);
    r.Finish();
    return n;
}

void ReadAdapter(const json& value, AdapterSpec& a) {
    ObjectReader r(value, "/adapter");
    r.Bool("present", a.present);
    r.Number("chipset_family", a.chipsetFamily, 0, 3);
    // The range check above can't leave out a value in the middle.
    if (a.chipsetFamily == 2)
        Fail(r.FieldPlace("chipset_family"), "chipset family is 0, 1 or 3");
    r.Mac("mac", a.mac, false);
    r.Number("region", a.region, 0, 0xFFFFFFFFLL);
    r.String("driver_version", a.driverVersion);
    r.String("name", a.name);
    r.String("interface_name", a.interfaceName);
    r.Number("interface_index", a.interfaceIndex, 0, 0xFFFFFFFFLL);
    r.String("hardware_id", a.hardwareId);
    r.Ipv4("ip_address", a.ipAddress);
    r.Ipv4("gateway", a.gateway);
    r.Finish();
}

void ReadTimings(const json& value, TimingSpec& t) {
    ObjectReader r(value, "/timings_ms");
    // One day, 86,400,000 ms.
    constexpr long long kMax = 24LL * 3600 * 1000;
    r.Number("adapter_load", t.adapterLoad, 0, kMax);
    r.Number("scan", t.scan, 0, kMax);
    r.Number("associate", t.associate, 0, kMax);
    r.Number("address", t.address, 0, kMax);
    r.Number("internet", t.internet, 0, kMax);
    r.Number("wps_step", t.wpsStep, 0, kMax);
    // At least 1, as this is the gap between repeated scans and 0 would let no time pass between
    // them.
    r.Number("wps_scan_round", t.wpsScanRound, 1, kMax);
    r.Number("wps_walk_time", t.wpsWalkTime, 1, kMax);
    r.Finish();
}

void ReadService(const json& value, ServiceSpec& s) {
    ObjectReader r(value, "/service");
    static const std::map<std::string, ServiceStartKind> kWords = {{"running", ServiceStartKind::Running},
                                                                   {"stopped", ServiceStartKind::Stopped},
                                                                   {"starting", ServiceStartKind::Starting},
                                                                   {"never", ServiceStartKind::NeverRuns}};
    r.Word("state", s.state, kWords, "service state");
    r.Number("start_delay_ms", s.startDelayMs, 0, 24LL * 3600 * 1000);
    r.Finish();
}

Scenario ReadScenario(const json& root) {
    ObjectReader r(root, "");
    Scenario s;
    // Runs before "app_registry_key" is read: a product name changes the last part of the key, and
    // an explicit key then replaces the derived one. Swapping the two would lose the explicit key.
    if (r.String("product_name", s.productName))
        s.appRegistryKey = "Software\\VELMORA\\" + s.productName;
    r.String("app_registry_key", s.appRegistryKey);
    r.Bool("internet", s.internet);
    if (const json* v = r.Find("adapter"))
        ReadAdapter(*v, s.adapter);
    if (const json* v = r.Find("timings_ms"))
        ReadTimings(*v, s.timings);
    if (const json* v = r.Find("service"))
        ReadService(*v, s.service);
    if (const json* v = r.Find("networks")) {
        if (!v->is_array())
            Fail("/networks", "expected a list");
        // Refuses an oversized list before any of its elements is read.
        if (v->size() > kMaxScenarioNetworks)
            Fail("/networks",
                 std::to_string(v->size()) + " networks, at most " + std::to_string(kMaxScenarioNetworks));
        // Maps each BSSID to the index that used it first, so the message can name both places.
        // SSIDs may repeat.
        std::map<MacAddress, std::size_t> seen;
        for (std::size_t i = 0; i < v->size(); ++i) {
            const std::string path = "/networks/" + std::to_string(i);
            NetworkSpec n = ReadNetwork((*v)[i], path);
            // When the BSSID is already there, emplace inserts nothing and `it` points to the
            // earlier entry. If network 2 repeats network 0, the place is /networks/2/bssid and
            // the text names /networks/0.
            const auto [it, fresh] = seen.emplace(n.bssid, i);
            if (!fresh)
                Fail(path + "/bssid", "BSSID " + FormatMac(n.bssid) + " already used by /networks/" +
                                          std::to_string(it->second));
            s.networks.push_back(std::move(n));
        }
    }
    if (const json* v = r.Find("profiles")) {
        if (!v->is_array())
            Fail("/profiles", "expected a list");
        for (std::size_t i = 0; i < v->size(); ++i) {
            ObjectReader p((*v)[i], "/profiles/" + std::to_string(i));
            StoredProfileSpec profile;
            if (!p.String("ssid", profile.ssid) || profile.ssid.empty())
                Fail(p.FieldPlace("ssid"), "missing or empty");
            // May be missing, which leaves the key empty. Its form isn't checked, since a profile
            // doesn't say which security it belongs to.
            p.String("key", profile.key);
            p.Finish();
            s.profiles.push_back(std::move(profile));
        }
    }
    r.Finish();
    return s;
}

// nlohmann reports the byte after the offending one; turn it into line and column.
std::string LineColumn(std::string_view text, std::size_t byte) {
    const std::size_t end = std::min(byte > 0 ? byte - 1 : 0, text.size());
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Returns false with `error` filled and `out` untouched on a fault. `out` is assigned only after
// `read` has returned, so a partly read value is never seen. `error.source` is set on success too.
template <typename T, typename Read>
bool ParseWith(std::string_view text, const std::string& source, ScenarioError& error, std::optional<T>& out,
               Read read) {
    error.source = source;
    json root;
    try {
        root = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        error.place = LineColumn(text, e.byte);
        std::string what = e.what();
        // The library puts its exception name and position in front; the text is cut to start at
        // "syntax error", because the place is given separately.
        const auto pos = what.find("syntax error");
        error.reason = pos == std::string::npos ? "not valid JSON" : what.substr(pos);
        return false;
    }
    // Kept apart from the parse, as the place comes from the reader here and not from a byte
    // offset. Only FieldError is caught; other exceptions pass through.
    try {
        out = read(root);
    } catch (const FieldError& e) {
        error.place = e.place;
        error.reason = e.reason;
        return false;
    }
    return true;
}

}  // namespace

// The outcome of ParseWith shows in the result itself: `scenario` holds a value only on success.
ScenarioResult ParseScenario(std::string_view jsonText, const std::string& source) {
    ScenarioResult result;
    ParseWith(jsonText, source, result.error, result.scenario,
              [](const json& root) { return ReadScenario(root); });
    return result;
}

NetworkResult ParseNetwork(std::string_view jsonText, const std::string& source) {
    NetworkResult result;
    ParseWith(jsonText, source, result.error, result.network,
              [](const json& root) { return ReadNetwork(root, ""); });
    return result;
}

ScenarioResult LoadScenarioFile(const std::string& path) {
    // Binary mode keeps the bytes as they are in the file, so the line and column of an error are
    // counted on the real content.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ScenarioResult result;
        result.error = ScenarioError{path, "file", "cannot be opened"};
        return result;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseScenario(text.str(), path);
}

}  // namespace radiocore
