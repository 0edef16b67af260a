// How systemd units read as service states, and its errors as system error codes.
#include <gtest/gtest.h>

#include <cerrno>

#include "svcpilot/linux/unit_status.h"
#include "svcpilot/linux/wide_text.h"

namespace svcpilot {
namespace {

// A queued job outranks the active state: "active" with a "stop" job reads as stop pending, and
// "failed" with "restart" as start pending with exit code 0. The result picks the exit code for
// the failed rows that have no job.
TEST(UnitStatusTest, ActiveStatesAndJobsMapToServiceStates) {
    struct Case {
        UnitSnapshot unit;
        std::uint32_t state;
        std::uint32_t exitCode;
    };
    const Case cases[] = {
        {{"active", "success", "", 0}, kServiceRunning, 0},
        {{"reloading", "success", "", 0}, kServiceRunning, 0},
        {{"active", "success", "stop", 0}, kServiceStopPending, 0},
        {{"inactive", "success", "", 0}, kServiceStopped, 0},
        {{"inactive", "success", "start", 0}, kServiceStartPending, 0},
        {{"failed", "exit-code", "", 0}, kServiceStopped, error::kServiceSpecificError},
        {{"failed", "signal", "", 0}, kServiceStopped, error::kProcessAborted},
        {{"failed", "timeout", "", 0}, kServiceStopped, error::kServiceRequestTimeout},
        {{"failed", "exit-code", "restart", 0}, kServiceStartPending, 0},
        {{"activating", "success", "start", 0}, kServiceStartPending, 0},
        {{"deactivating", "success", "stop", 0}, kServiceStopPending, 0},
    };
    for (const Case& c : cases) {
        const ServiceStatus s = StatusFromUnit(c.unit);
        // The message names the row, because every row fails at the same source line.
        EXPECT_EQ(s.currentState, c.state) << c.unit.activeState << "/" << c.unit.jobType;
        EXPECT_EQ(s.win32ExitCode, c.exitCode) << c.unit.activeState << "/" << c.unit.result;
    }
}

// A caller that waits on a pending service takes a growing check point as progress, so the value
// must rise with the elapsed time in the snapshot's last field.
TEST(UnitStatusTest, PendingCheckPointAdvancesWithTimeSoWaitsLastAsLongAsSystemdWorks) {
    const ServiceStatus early = StatusFromUnit({"activating", "", "start", 50000});
    const ServiceStatus later = StatusFromUnit({"activating", "", "start", 250000});
    EXPECT_EQ(early.waitHint, kPendingWaitHintMs);
    EXPECT_GT(early.checkPoint, 0u);
    EXPECT_GT(later.checkPoint, early.checkPoint);
    // The largest 64-bit time must clamp to the 32-bit maximum; wrapping would make the check
    // point fall and look like a stall.
    EXPECT_EQ(StatusFromUnit({"deactivating", "", "", ~0ull}).checkPoint, 0xFFFFFFFFu);
    // A settled state reports no progress, however much time the snapshot carries.
    EXPECT_EQ(StatusFromUnit({"active", "", "", 5000000}).checkPoint, 0u);
}

TEST(UnitStatusTest, ServiceNamesBecomeServiceUnits) {
    EXPECT_EQ(UnitNameFor("WSNetUI"), "WSNetUI.service");
    EXPECT_EQ(UnitNameFor("dbus.service"), "dbus.service");
    EXPECT_EQ(UnitNameFor("sshd.socket"), "sshd.socket");
    // Nothing stands before the suffix here, so the text counts as a bare name and gets a suffix
    // of its own.
    EXPECT_EQ(UnitNameFor(".service"), ".service.service");
    // A dot alone does not make a unit name: "app" is no unit type, so the suffix is still added.
    EXPECT_EQ(UnitNameFor("my.app"), "my.app.service");
}

// The error name decides when it is known; the errno is the fallback for an empty or unknown name.
TEST(UnitStatusTest, BusErrorsMapToSystemErrorCodes) {
    EXPECT_EQ(ErrorFromBus("org.freedesktop.systemd1.NoSuchUnit", -ENOENT), error::kServiceDoesNotExist);
    EXPECT_EQ(ErrorFromBus("org.freedesktop.DBus.Error.AccessDenied", -EACCES), error::kAccessDenied);
    EXPECT_EQ(ErrorFromBus("org.freedesktop.DBus.Error.InteractiveAuthorizationRequired", -EACCES),
              error::kAccessDenied);
    EXPECT_EQ(ErrorFromBus("org.freedesktop.systemd1.UnitMasked", -ESHUTDOWN), error::kServiceDisabled);
    EXPECT_EQ(ErrorFromBus("org.freedesktop.DBus.Error.InvalidArgs", -EINVAL), error::kInvalidName);
    // The same errno with NoSuchUnit means a missing service; without a name it means the bus
    // itself could not be reached.
    EXPECT_EQ(ErrorFromBus("", -ENOENT), error::kServerUnavailable);
    EXPECT_EQ(ErrorFromBus("", -ECONNREFUSED), error::kServerUnavailable);
    EXPECT_EQ(ErrorFromBus("", -EPERM), error::kAccessDenied);
    EXPECT_EQ(ErrorFromBus("org.example.Unknown", -EIO), error::kGenFailure);
}

// The commands read more failures apart than the platform's service manager does; these are the ones
// where the two differ, so a merged table would show here.
TEST(UnitStatusTest, BusErrorsTheCommandsTellApart) {
    struct Case {
        const char* name;
        int negativeErrno;
        std::uint32_t code;
    };
    const Case cases[] = {
        {"org.freedesktop.DBus.Error.NoReply", -ETIMEDOUT, error::kServiceRequestTimeout},
        {"org.freedesktop.DBus.Error.Timeout", -ETIMEDOUT, error::kServiceRequestTimeout},
        {"org.freedesktop.systemd1.OnlyByDependency", -EINVAL, error::kServiceCannotAcceptControl},
        {"org.freedesktop.DBus.Error.NameHasNoOwner", -ENXIO, error::kServerUnavailable},
        {"org.example.Unknown", -EACCES, error::kAccessDenied},  // the errno counts whatever the name
        {"", -ENOMEM, error::kNotEnoughMemory},
        {"", -ENOTCONN, error::kServerUnavailable},
        {"", 0, error::kGenFailure},  // a reply that held nothing
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorFromBus(c.name, c.negativeErrno), c.code) << c.name << " " << c.negativeErrno;
    }
}

TEST(WideTextTest, RoundTripsUnicodeAndReplacesMalformedBytes) {
    // The three characters after the ASCII text take two, three and four bytes in UTF-8.
    const std::string utf8 = "Dienst-\xC3\xBC-\xE2\x82\xAC-\xF0\x9F\x98\x80";
    const std::wstring wide = WideFromUtf8(utf8);
    // The cast needs a 32-bit wchar_t, as on Linux; 16 bits would cut 0x1F600 down to 0xF600.
    EXPECT_EQ(wide, std::wstring(L"Dienst-\u00FC-\u20AC-") + static_cast<wchar_t>(0x1F600));
    EXPECT_EQ(Utf8FromWide(wide), utf8);
    // The literal is split because a hex escape takes in every hex digit that follows, and "b" is
    // one. The final C3 lacks its continuation byte.
    EXPECT_EQ(WideFromUtf8("a\xFF"
                           "b\xC3"),
              L"a\uFFFDb\uFFFD");
    EXPECT_EQ(WideFromUtf8("\xC0\xAF"), L"\uFFFD\uFFFD");            // overlong '/'
    EXPECT_EQ(WideFromUtf8("\xED\xA0\x80"), L"\uFFFD\uFFFD\uFFFD");  // a surrogate
    // A surrogate, the first value past the last code point 0x10FFFF, and a negative value: each
    // becomes one U+FFFD, which is EF BF BD in UTF-8.
    const std::wstring noCodePoints{static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000),
                                    static_cast<wchar_t>(-1)};
    EXPECT_EQ(Utf8FromWide(noCodePoints), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace svcpilot
