// Wi-Fi Protected Setup exchanges: push button (by software or the adapter's own button), the
// adapter's PIN and the access point's PIN. One exchange at a time; its progress goes out as
// OnWKWPSStatus codes, one step apart:
//   STARTING, SCANNING (repeated while no partner answers), SCANNED, ASSOCIATING, ASSOCIATED,
//   START_PROTOCOL, EAP_M1..M8, SUCCESS
// ending early with NO_AP_FOUND, TIMEOUT, MANY_APS_IN_PB_MODE, FAILURE or CANCELLED as the world
// says (access points in push-button mode, locked PINs, a wrong PIN, the walk time).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim_core.h"

namespace radiocore {

class WpsSessions {
public:
    explicit WpsSessions(SimCore& core) : m_core(core) {}

    // Kernel operations.
    int BeginSession();
    int EndSession();
    int Start(const WpsRequest& request);
    int Cancel();
    std::uint32_t StartTick();
    int ApInfo(SiteInfo& ap);
    int Profile(ConnectPar& par);
    int ErrorInfo(WpsErrorInfo& info, int& count);
    int GeneratePin(char16_t* buffer, int size);

    // The adapter's own button: pressed (HW_PBC_ON, then a push-button exchange) or cancelled.
    bool PressButton(std::string* error);
    bool CancelButton(std::string* error);

    // The adapter went away: the exchange ends without a status.
    void Abort();

private:
    struct Exchange {
        std::uint64_t id = 0;
        WpsRequest request{};
        bool hardware = false;
        std::uint64_t startMs = 0;
        MacAddress partner{};
        bool sawWpsAp = false;
    };

    // With the world mutex held.
    bool CurrentLocked(std::uint64_t id) const { return m_exchange && m_exchange->id == id; }
    std::uint64_t BeginExchangeLocked(const WpsRequest& request, bool hardware);
    void FinishLocked(int code);
    std::vector<const NetworkSpec*> CandidatesLocked(const Exchange& x) const;
    std::vector<SiteInfo> LockedApsLocked() const;

    // Timed steps on the queue thread.
    void Steps(std::uint64_t id, std::vector<int> codes, std::function<void()> then);
    void ScanRound(std::uint64_t id);
    void Protocol(std::uint64_t id);
    void AfterM1(std::uint64_t id);
    void Succeed(std::uint64_t id);

    SimCore& m_core;
    bool m_sessionOpen = false;
    std::optional<Exchange> m_exchange;
    std::uint64_t m_nextId = 0;
    std::uint32_t m_startTick = 0;
    std::optional<SiteInfo> m_apInfo;
    std::optional<ConnectPar> m_profile;
    std::optional<std::vector<SiteInfo>> m_errorInfo;
    std::u16string m_adapterPin;
};

// The check digit of a WPS PIN's first seven digits.
int WpsPinChecksum(std::uint32_t first7);

}  // namespace radiocore
