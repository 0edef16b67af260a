// The scenario file: the bundled default loads, and every refused file names the file, the place
// and what is wrong.
#include "scenario_loader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

namespace radiocore {
namespace {

// Feeds scenario text to the loader and checks either the resulting Scenario or the error's place
// and reason. The bundled file is tested for variety, since other code can only meet a security
// kind or WPS state that the file contains. Broken inputs are built in memory from one small valid
// network with a single thing changed, so the expected complaint is the only one due. A result
// holds a scenario or network only on success, so the tests assert that before they look inside.
TEST(ScenarioLoader, BundledDefaultIsAPlausibleNeighbourhood) {
    const ScenarioResult r = LoadScenarioFile(RADIOCORE_DEFAULT_SCENARIO);
    ASSERT_TRUE(r.scenario) << r.error.Message();
    const Scenario& s = *r.scenario;
    EXPECT_EQ(s.networks.size(), 12u);
    std::set<SecurityKind> kinds;
    bool hidden = false, adHoc = false, fiveGhz = false, pbc = false, pin = false, locked = false;
    int weakest = 100, strongest = 0;
    for (const NetworkSpec& n : s.networks) {
        kinds.insert(n.security);
        hidden |= n.hidden;
        adHoc |= n.adHoc;
        fiveGhz |= BandOfChannel(n.channel) == 0x4;
        pbc |= n.wps.pushButton;
        pin |= n.wps.pin;
        locked |= n.wps.pinLocked;
        weakest = std::min(weakest, n.signal);
        strongest = std::max(strongest, n.signal);
    }
    EXPECT_EQ(kinds.size(), 6u);  // open, WEP, WPA, WPA2, mixed, 802.1x
    EXPECT_TRUE(hidden && adHoc && fiveGhz && pbc && pin && locked);
    EXPECT_LT(weakest, 20);
    EXPECT_GT(strongest, 80);
}

// The extra text is pasted in after the channel, so it must start with a comma or be empty. Two
// calls without a bssid give the same address, which the duplicate case relies on.
std::string Network(const std::string& extra, const std::string& bssid = "00:11:22:33:44:55") {
    return R"({"ssid":"Net","bssid":")" + bssid + R"(","channel":6)" + extra + "}";
}

// The place must match exactly, while reasonPart only has to occur somewhere in the reason, so the
// wording around it may change.
struct BadCase {
    const char* name;
    std::string json;
    std::string place;
    std::string reasonPart;
};

TEST(ScenarioLoader, RefusesBadFilesNamingPlaceAndField) {
    std::string tooMany = R"({"networks":[)";
    // One network more than the limit of 128. Each gets its own address, for instance
    // 00:11:22:33:00:80 for i = 128, so that the count is refused and not a duplicate.
    for (int i = 0; i < 129; ++i) {
        // Six pairs of digits and five colons make 17 characters, plus the terminator.
        char bssid[18];
        std::snprintf(bssid, sizeof bssid, "00:11:22:33:%02X:%02X", i / 256, i % 256);
        tooMany += (i ? "," : "") + Network("", bssid);
    }
    tooMany += "]}";
    // Text that does not parse has no JSON path, so its place is a line and column: in the third
    // line the stray brace is the 17th character. The other places are paths with indexes from
    // zero, so the second of two equal addresses is reported at /networks/1. The channel case
    // spells out its network because the helper fixes the channel at 6.
    const BadCase cases[] = {
        {"syntax", "{\n  \"internet\": true,\n  \"networks\": [ }", "line 3, column 17", "syntax error"},
        {"unknown security", R"({"networks":[)" + Network(R"(,"security":"wpa3")") + "]}",
         "/networks/0/security", "unknown security \"wpa3\""},
        {"duplicate bssid", R"({"networks":[)" + Network("") + "," + Network("") + "]}", "/networks/1/bssid",
         "already used by /networks/0"},
        {"too many", tooMany, "/networks", "129 networks, at most 128"},
        {"misspelt field", R"({"networks":[)" + Network(R"(,"sigmal":5)") + "]}", "/networks/0/sigmal",
         "unknown field"},
        {"wrong type", R"({"adapter":{"present":"yes"}})", "/adapter/present", "expected true or false"},
        {"bad bssid", R"({"networks":[)" + Network("", "00:11:22:33:44") + "]}", "/networks/0/bssid",
         "not a MAC"},
        {"channel", R"({"networks":[{"ssid":"N","bssid":"00:11:22:33:44:55","channel":15}]})",
         "/networks/0/channel", "does not exist"},
        {"short wpa key", R"({"networks":[)" + Network(R"(,"security":"wpa2-psk","key":"short")") + "]}",
         "/networks/0/key", "8 to 63"},
        {"cipher on open", R"({"networks":[)" + Network(R"(,"cipher":"aes")") + "]}", "/networks/0/cipher",
         "only WPA"},
        {"bad wps pin", R"({"networks":[)" + Network(R"(,"wps":{"ap_pin":"12345678"})") + "]}",
         "/networks/0/wps/ap_pin", "check digit"},
        {"signal", R"({"networks":[)" + Network(R"(,"signal":101)") + "]}", "/networks/0/signal",
         "outside 0 to 100"},
        {"service state", R"({"service":{"state":"paused"}})", "/service/state", "unknown service state"},
        {"not an object", "[1,2]", "/", "expected an object"},
    };
    for (const BadCase& c : cases) {
        const ScenarioResult r = ParseScenario(c.json, "test.json");
        ASSERT_FALSE(r.scenario) << c.name;
        EXPECT_EQ(r.error.place, c.place) << c.name;
        EXPECT_NE(r.error.reason.find(c.reasonPart), std::string::npos) << c.name << ": " << r.error.reason;
        // Searching backwards from position 0 can only match at the start, so this checks that the
        // message begins with the file name and the place.
        EXPECT_EQ(r.error.Message().rfind("Failed to load scenario \"test.json\": " + c.place + ": ", 0), 0u)
            << c.name;
    }
}

// The input leaves out the registry key, the cipher and the whole adapter section. The key is
// built from the product name, the mixed security kind yields both ciphers, and the adapter counts
// as present. The passphrase has exactly the 8 characters that are the minimum.
TEST(ScenarioLoader, FillsDefaultsAndDerivedCiphers) {
    const ScenarioResult r =
        ParseScenario(R"({"product_name":"X9","networks":[)" +
                          Network(R"(,"security":"wpa-wpa2-psk","key":"12345678")") + "]}",
                      "t");
    ASSERT_TRUE(r.scenario) << r.error.Message();
    EXPECT_EQ(r.scenario->appRegistryKey, "Software\\VELMORA\\X9");
    EXPECT_EQ(r.scenario->networks[0].cipher, CipherKind::TkipAes);
    EXPECT_TRUE(r.scenario->adapter.present);
}

TEST(ScenarioLoader, MissingFileIsNamed) {
    const ScenarioResult r = LoadScenarioFile("/nonexistent/scenario.json");
    ASSERT_FALSE(r.scenario);
    // With no text to point into, the place is the word "file".
    EXPECT_EQ(r.error.Message(),
              "Failed to load scenario \"/nonexistent/scenario.json\": file: cannot be opened");
}

TEST(ScenarioLoader, OneNetworkForTheControlTool) {
    EXPECT_TRUE(ParseNetwork(Network(R"(,"security":"wep","key":"0123456789")"), "add-network").network);
    const NetworkResult bad = ParseNetwork(Network(R"(,"security":"wep","key":"xyz")"), "add-network");
    ASSERT_FALSE(bad.network);
    // A network parsed alone is the root of its own text, so the path has no /networks/0 in front.
    EXPECT_EQ(bad.error.place, "/key");
}

}  // namespace
}  // namespace radiocore
