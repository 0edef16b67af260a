/*
 * Runs one WPS exchange at a time as a chain of delayed tasks on the queue thread: scan for a
 * partner, exchange messages, then succeed or fail. Each task carries the exchange's id and checks
 * it again under the world mutex, so ending an exchange only means clearing m_exchange; tasks
 * still queued then do nothing. Status codes go out through Emit, while the partner's record, the
 * profile and the error list stay readable after the end, until the next exchange begins.
 */
#include "wps_session.h"

#include <algorithm>
#include <cstring>
#include <random>

#include "platform/sys/clock.h"
#include "platform/sys/utf16.h"
#include "profile_store.h"
#include "radiocore/security_flags.h"
#include "radiocore/wireless_kernel.h"

namespace radiocore {

// Weights the digits 3, 1, 3... from the last one and returns what brings the sum to a multiple of
// ten. For 1234567 the sum is 21+6+15+4+9+2+3 = 60, so the check digit is 0; the outer modulo
// turns the 10 into that 0.
int WpsPinChecksum(std::uint32_t first7) {
    std::uint32_t sum = 0;
    for (int i = 0; i < 7; ++i) {  // from the last of the seven digits to the first
        const std::uint32_t digit = first7 % 10;
        first7 /= 10;
        sum += (i % 2 == 0) ? 3 * digit : digit;
    }
    return static_cast<int>((10 - sum % 10) % 10);
}

namespace {

bool IsZero(const std::uint8_t (&bssid)[6]) {
    return std::all_of(std::begin(bssid), std::end(bssid), [](std::uint8_t b) { return b == 0; });
}

}  // namespace

int WpsSessions::BeginSession() {
    std::lock_guard lock(m_core.mutex);
    m_sessionOpen = true;
    return RCL_OK;
}

int WpsSessions::EndSession() {
    std::lock_guard lock(m_core.mutex);
    m_sessionOpen = false;
    m_exchange.reset();  // a running exchange ends without a status
    return RCL_OK;
}

// The caller holds the mutex and has made sure no exchange is running. The fresh id makes tasks
// left from an earlier exchange stale, and the old results are dropped so that nobody reads them
// as belonging to this one.
std::uint64_t WpsSessions::BeginExchangeLocked(const WpsRequest& request, bool hardware) {
    Exchange x;
    x.id = ++m_nextId;
    x.request = request;
    x.hardware = hardware;
    x.startMs = plat::CurrentClock().NowMs();
    m_exchange = x;
    m_startTick = plat::GetTickCount();
    m_apInfo.reset();
    m_profile.reset();
    m_errorInfo.reset();
    return x.id;
}

int WpsSessions::Start(const WpsRequest& request) {
    std::lock_guard lock(m_core.mutex);
    if (!m_core.world.present || !m_core.world.radioOn)
        return 1;
    if (m_exchange)
        return 1;  // one exchange at a time
    if (request.wMode != RCL_WPS_MODE_PUSH_BUTTON && request.wMode != RCL_WPS_MODE_ADAPTER_PIN &&
        request.wMode != RCL_WPS_MODE_AP_PIN)
        return 1;
    const std::uint64_t id = BeginExchangeLocked(request, false);
    // The mutex is still held here. After only queues the task, which takes the mutex itself when
    // it runs.
    m_core.After(m_core.world.scenario.timings.wpsStep, [this, id] {
        Steps(id, {RCL_WPS_STARTING, RCL_WPS_SCANNING}, [this, id] { ScanRound(id); });
    });
    return RCL_OK;
}

bool WpsSessions::PressButton(std::string* error) {
    std::lock_guard lock(m_core.mutex);
    if (!m_core.world.present) {
        if (error)
            *error = "the adapter is not plugged in";
        return false;
    }
    if (m_exchange) {
        if (error)
            *error = "a WPS exchange is already running";
        return false;
    }
    WpsRequest request;
    std::memset(&request, 0, sizeof request);
    request.wMode = RCL_WPS_MODE_PUSH_BUTTON;
    request.bFlags = 0x80;
    const std::uint64_t id = BeginExchangeLocked(request, true);
    // Queued before the first step is scheduled, so receivers hear of the button before any
    // scanning status.
    m_core.Emit(Note::WPSStatus, RCL_WPS_HW_PBC_ON);
    m_core.After(m_core.world.scenario.timings.wpsStep, [this, id] {
        Steps(id, {RCL_WPS_STARTING, RCL_WPS_SCANNING}, [this, id] { ScanRound(id); });
    });
    return true;
}

bool WpsSessions::CancelButton(std::string* error) {
    std::lock_guard lock(m_core.mutex);
    // An exchange begun through Start is not the button's to cancel.
    if (!m_exchange || !m_exchange->hardware) {
        if (error)
            *error = "no exchange of the adapter's button is running";
        return false;
    }
    m_exchange.reset();
    m_core.Emit(Note::WPSStatus, RCL_WPS_HW_PBC_CANCELLED);
    return true;
}

int WpsSessions::Cancel() {
    std::lock_guard lock(m_core.mutex);
    // An open session is enough to get the cancelled status, even with no exchange running. With
    // neither, the call succeeds silently.
    if (!m_exchange && !m_sessionOpen)
        return RCL_OK;
    m_exchange.reset();
    // Whoever waits on the exchange is told it ended, also when it had already stopped by itself.
    m_core.After(m_core.world.scenario.timings.wpsStep,
                 [this] { m_core.Emit(Note::WPSStatus, RCL_WPS_CANCELLED); });
    return RCL_OK;
}

// Ends the exchange without a status, unlike Cancel and CancelButton.
void WpsSessions::Abort() {
    std::lock_guard lock(m_core.mutex);
    m_exchange.reset();
}

// Destroys the Exchange, so a reference to it held by the caller dangles afterwards; callers
// return right after this. Error details are set before the call, under the same lock, so they are
// in place when the status is delivered.
void WpsSessions::FinishLocked(int code) {
    m_exchange.reset();
    m_core.Emit(Note::WPSStatus, code);
}

// Emits one code per call and requeues itself with the rest, then runs `then` one step after the
// last code. With a step of 100, Start leads to STARTING at 100, SCANNING at 200 and the first
// ScanRound at 300. An exchange that ends midway drops both the remaining codes and `then`.
void WpsSessions::Steps(std::uint64_t id, std::vector<int> codes, std::function<void()> then) {
    {
        std::lock_guard lock(m_core.mutex);
        if (!CurrentLocked(id))
            return;
        if (codes.empty()) {
            // fall through to `then` outside the lock
        } else {
            m_core.Emit(Note::WPSStatus, codes.front());
            codes.erase(codes.begin());
            m_core.After(m_core.world.scenario.timings.wpsStep,
                         [this, id, codes = std::move(codes), then = std::move(then)]() mutable {
                             Steps(id, std::move(codes), std::move(then));
                         });
            return;
        }
    }
    // The lock must be released by now: the continuations lock the same non-recursive mutex.
    then();
}

// The returned pointers refer to the world's list and hold only while the caller keeps the mutex.
std::vector<const NetworkSpec*> WpsSessions::CandidatesLocked(const Exchange& x) const {
    const World& w = m_core.world;
    std::vector<const NetworkSpec*> out;
    const std::string target = plat::Utf16ToUtf8(TextOf(x.request.szNetworkName));
    for (const NetworkSpec& n : w.networks) {
        if (!w.InRange(n))
            continue;
        // An all-zero BSSID or an empty name in the request places no restriction; when both are
        // given, both must match.
        if (!IsZero(x.request.Bssid) && !std::equal(n.bssid.begin(), n.bssid.end(), x.request.Bssid))
            continue;
        if (!target.empty() && n.ssid != target)
            continue;
        // Push-button mode needs the router's button pressed at this moment, so a later round can
        // find a partner that an earlier one did not. The PIN modes need only PIN support; a
        // locked access point still qualifies and is refused in AfterM1.
        const bool fits =
            x.request.wMode == RCL_WPS_MODE_PUSH_BUTTON ? n.wps.pushButton && n.wps.buttonPressed : n.wps.pin;
        if (fits)
            out.push_back(&n);
    }
    return out;
}

std::vector<SiteInfo> WpsSessions::LockedApsLocked() const {
    std::vector<SiteInfo> out;
    for (const NetworkSpec& n : m_core.world.networks)
        if (m_core.world.InRange(n) && n.wps.pin && n.wps.pinLocked)
            out.push_back(ToSiteInfo(n));
    return out;
}

void WpsSessions::ScanRound(std::uint64_t id) {
    std::lock_guard lock(m_core.mutex);
    if (!CurrentLocked(id))
        return;
    Exchange& x = *m_exchange;
    const World& w = m_core.world;
    const auto candidates = CandidatesLocked(x);
    // Sticky across rounds: a WPS access point that has since vanished still counts when the final
    // status is chosen.
    x.sawWpsAp = x.sawWpsAp || std::any_of(w.networks.begin(), w.networks.end(), [&](const NetworkSpec& n) {
                     return w.InRange(n) && n.wps.enabled();
                 });
    if (candidates.size() > 1 && x.request.wMode == RCL_WPS_MODE_PUSH_BUTTON) {
        // Two routers in push-button mode at once: joining either could join an intruder's.
        m_core.Emit(Note::WPSStatus, RCL_WPS_SCANNED);
        // An empty list, not an absent one: ErrorInfo then succeeds with zero entries.
        m_errorInfo = std::vector<SiteInfo>{};
        FinishLocked(RCL_WPS_MANY_APS_IN_PB_MODE);
        return;
    }
    if (!candidates.empty()) {
        // Keeps the address, not the pointer, because the network list can change before the next
        // task runs. In the PIN modes several candidates are allowed and the first in list order
        // is taken.
        x.partner = candidates.front()->bssid;
        m_core.After(w.scenario.timings.wpsStep,
                     [this, id] { Steps(id, {RCL_WPS_SCANNED}, [this, id] { Protocol(id); }); });
        return;
    }
    const std::uint64_t elapsed = plat::CurrentClock().NowMs() - x.startMs;
    const std::uint64_t walk = w.scenario.timings.wpsWalkTime;
    if (elapsed >= walk) {
        m_errorInfo = LockedApsLocked();
        const bool pinMode = x.request.wMode != RCL_WPS_MODE_PUSH_BUTTON;
        // A timeout means push-button mode saw some WPS access point but none became a candidate.
        // In the PIN modes giving up here is reported as no access point found.
        FinishLocked(x.sawWpsAp && !pinMode ? RCL_WPS_TIMEOUT : RCL_WPS_NO_AP_FOUND);
        return;
    }
    // The last round falls on the walk time itself.
    const std::uint64_t next = std::min(w.scenario.timings.wpsScanRound, walk - elapsed);
    m_core.After(next, [this, id] {
        {
            // This lock ends before ScanRound, which takes the mutex again. The exchange may end
            // between the two, so ScanRound repeats the check.
            std::lock_guard inner(m_core.mutex);
            if (!CurrentLocked(id))
                return;
            m_core.Emit(Note::WPSStatus, RCL_WPS_SCANNING);
        }
        ScanRound(id);
    });
}

void WpsSessions::Protocol(std::uint64_t id) {
    {
        std::lock_guard lock(m_core.mutex);
        if (!CurrentLocked(id))
            return;
        // Looked up again because the network may have been removed or gone out of range since the
        // scan.
        NetworkSpec* partner = m_core.world.FindByBssid(m_exchange->partner);
        if (partner == nullptr || !m_core.world.InRange(*partner)) {
            m_errorInfo = LockedApsLocked();
            FinishLocked(RCL_WPS_FAILURE);
            return;
        }
        m_apInfo = ToSiteInfo(*partner);
        CopyText(m_apInfo->szNetworkName,
                 plat::Utf8ToUtf16(partner->ssid));  // the exchange knows hidden names too
    }
    // Called after the lock is released, since Steps locks the mutex itself.
    Steps(id, {RCL_WPS_ASSOCIATING, RCL_WPS_ASSOCIATED, RCL_WPS_START_PROTOCOL, RCL_WPS_EAP_M1},
          [this, id] { AfterM1(id); });
}

void WpsSessions::AfterM1(std::uint64_t id) {
    std::lock_guard lock(m_core.mutex);
    if (!CurrentLocked(id))
        return;
    const Exchange& x = *m_exchange;
    const NetworkSpec* partner = m_core.world.FindByBssid(x.partner);
    if (partner == nullptr) {
        FinishLocked(RCL_WPS_FAILURE);
        return;
    }
    const std::uint64_t step = m_core.world.scenario.timings.wpsStep;
    // Captures by value, because the queued tasks that copy it run after AfterM1 has returned. It
    // emits its first code immediately, so callers delay it by one step to keep M2 apart from M1.
    const auto succeedAfter = [this, id](std::vector<int> codes) {
        Steps(id, std::move(codes), [this, id] { Succeed(id); });
    };
    switch (x.request.wMode) {
        case RCL_WPS_MODE_PUSH_BUTTON:
            m_core.After(step, [succeedAfter] {
                succeedAfter({RCL_WPS_EAP_M2, RCL_WPS_EAP_M3, RCL_WPS_EAP_M4, RCL_WPS_EAP_M5, RCL_WPS_EAP_M6,
                              RCL_WPS_EAP_M7, RCL_WPS_EAP_M8});
            });
            return;
        case RCL_WPS_MODE_ADAPTER_PIN:
            // Leaving the switch leads to the shared failure at the end, which lists the locked
            // access points.
            if (partner->wps.pinLocked)
                break;
            if (partner->wps.acceptsAdapterPin) {
                m_core.After(step, [succeedAfter] {
                    succeedAfter({RCL_WPS_EAP_M2, RCL_WPS_EAP_M3, RCL_WPS_EAP_M4, RCL_WPS_EAP_M5,
                                  RCL_WPS_EAP_M6, RCL_WPS_EAP_M7, RCL_WPS_EAP_M8});
                });
            } else {
                // Nobody entered the adapter's PIN in the router: the registrar never answers.
                const std::uint64_t elapsed = plat::CurrentClock().NowMs() - x.startMs;
                const std::uint64_t walk = m_core.world.scenario.timings.wpsWalkTime;
                // Waits out what is left of the walk time: with 1000 in all and 700 gone, 300
                // remain. The comparison keeps the unsigned subtraction from wrapping when the
                // time has already passed.
                m_core.After(walk > elapsed ? walk - elapsed : 0, [this, id] {
                    std::lock_guard inner(m_core.mutex);
                    if (!CurrentLocked(id))
                        return;
                    m_errorInfo = LockedApsLocked();
                    FinishLocked(RCL_WPS_TIMEOUT);
                });
            }
            return;
        case RCL_WPS_MODE_AP_PIN: {
            if (partner->wps.pinLocked)
                break;
            // Compared as text, so leading zeros and separators count.
            const bool pinRight = plat::Utf16ToUtf8(TextOf(x.request.szPin)) == partner->wps.apPin;
            if (pinRight) {
                m_core.After(step, [succeedAfter] {
                    succeedAfter({RCL_WPS_EAP_M2, RCL_WPS_EAP_M3, RCL_WPS_EAP_M4, RCL_WPS_EAP_M5,
                                  RCL_WPS_EAP_M6, RCL_WPS_EAP_M7, RCL_WPS_EAP_M8});
                });
            } else {
                // The access point proves at M4 that the PIN's halves differ.
                m_core.After(step, [this, id] {
                    // The sequence stops after M4 and ends in failure instead of reaching Succeed.
                    Steps(id, {RCL_WPS_EAP_M2, RCL_WPS_EAP_M3, RCL_WPS_EAP_M4}, [this, id] {
                        std::lock_guard inner(m_core.mutex);
                        if (!CurrentLocked(id))
                            return;
                        m_errorInfo = LockedApsLocked();
                        FinishLocked(RCL_WPS_FAILURE);
                    });
                });
            }
            return;
        }
        default:
            break;
    }
    // PIN registration locked on the partner.
    m_errorInfo = LockedApsLocked();
    FinishLocked(RCL_WPS_FAILURE);
}

void WpsSessions::Succeed(std::uint64_t id) {
    std::lock_guard lock(m_core.mutex);
    if (!CurrentLocked(id))
        return;
    const Exchange& x = *m_exchange;
    NetworkSpec* partner = m_core.world.FindByBssid(x.partner);
    if (partner == nullptr) {
        FinishLocked(RCL_WPS_FAILURE);
        return;
    }
    if (x.request.wMode == RCL_WPS_MODE_AP_PIN && !partner->wps.configured) {
        // Acting as registrar: the unconfigured access point takes the proposed settings.
        const std::string name = plat::Utf16ToUtf8(TextOf(x.request.szProposedNetworkName));
        const std::string key = plat::Utf16ToUtf8(TextOf(x.request.szProposedPassphrase));
        // The length is counted in UTF-8 bytes. If the proposal does not qualify, the access point
        // keeps its settings and the exchange still succeeds with those.
        if (!name.empty() && key.size() >= 8 && key.size() <= 63) {
            partner->ssid = name;
            partner->key = key;
            // WPA2 wins when both bits are proposed, and WPA is used when the WPA2 bit is missing.
            // The cipher follows the same pattern, with AES ahead of TKIP.
            partner->security = (x.request.dwProposedSecurity & RCL_FLAG_SECURITY_WPA2_PSK)
                                    ? SecurityKind::Wpa2Psk
                                    : SecurityKind::WpaPsk;
            partner->cipher =
                (x.request.dwProposedSecurity & RCL_FLAG_SECURITY_AES) ? CipherKind::Aes : CipherKind::Tkip;
            partner->wps.configured = true;
        }
    }
    // Built after the possible reconfiguration, so the caller receives the name and key now in
    // force.
    m_profile = SettingsFor(*partner, partner->key);
    m_errorInfo.reset();
    FinishLocked(RCL_WPS_SUCCESS);
}

std::uint32_t WpsSessions::StartTick() {
    std::lock_guard lock(m_core.mutex);
    return m_startTick;
}

int WpsSessions::ApInfo(SiteInfo& ap) {
    // Cleared before the check, so a caller that ignores the failure code reads zeros.
    std::memset(&ap, 0, sizeof ap);
    std::lock_guard lock(m_core.mutex);
    if (!m_apInfo)
        return 1;
    ap = *m_apInfo;
    return RCL_OK;
}

int WpsSessions::Profile(ConnectPar& par) {
    std::memset(&par, 0, sizeof par);
    std::lock_guard lock(m_core.mutex);
    if (!m_profile)
        return 1;
    par = *m_profile;
    return RCL_OK;
}

// On entry `count` is the caller's capacity, on return the number of entries written. With three
// locked access points and a count of 2, two are copied and both counts become 2.
int WpsSessions::ErrorInfo(WpsErrorInfo& info, int& count) {
    std::memset(&info, 0, sizeof info);
    std::lock_guard lock(m_core.mutex);
    if (!m_errorInfo) {
        count = 0;
        return 1;
    }
    // A negative count becomes 0, and a large one cannot run past the fixed Entries array.
    const int capacity = std::clamp(count, 0, RCL_MAX_WPS_ERROR_ENTRIES);
    const int n = std::min(capacity, static_cast<int>(m_errorInfo->size()));
    std::copy_n(m_errorInfo->begin(), n, info.Entries);
    info.nCount = n;
    count = n;
    return RCL_OK;
}

int WpsSessions::GeneratePin(char16_t* buffer, int size) {
    // Eight digits and the terminator need nine characters.
    if (buffer == nullptr || size < 9)
        return 1;
    // One generator per thread, so drawing a number needs no lock.
    static thread_local std::mt19937 engine{std::random_device{}()};
    const std::uint32_t first7 = std::uniform_int_distribution<std::uint32_t>(0, 9999999)(engine);
    // At most 99999999, which fits in 32 bits.
    const std::uint32_t pin = first7 * 10 + static_cast<std::uint32_t>(WpsPinChecksum(first7));
    char text[9];
    // Zero padding keeps the PIN at eight digits: 12345 gets check digit 7 and becomes "00123457".
    std::snprintf(text, sizeof text, "%08u", pin);
    std::u16string pin16(text, text + 8);
    std::copy(pin16.begin(), pin16.end(), buffer);
    buffer[8] = u'\0';
    std::lock_guard lock(m_core.mutex);
    m_adapterPin = pin16;
    return RCL_OK;
}

}  // namespace radiocore
