// A simulator on a manual clock with short timings and a small world, and a recording receiver.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/sys/clock.h"
#include "platform/sys/utf16.h"
#include "recording_receiver.h"
#include "scenario_loader.h"
#include "simulator.h"

namespace radiocore::test {

inline NetworkSpec MakeNetwork(const std::string& ssid, const std::string& bssid, SecurityKind security,
                               const std::string& key = "", int signal = 60, int channel = 6) {
    NetworkSpec n;
    n.ssid = ssid;
    n.bssid = *ParseMac(bssid);
    n.security = security;
    n.cipher = security == SecurityKind::Open || security == SecurityKind::Wep ? CipherKind::None
               : security == SecurityKind::WpaPsk                              ? CipherKind::Tkip
                                                                               : CipherKind::Aes;
    n.key = key;
    n.signal = signal;
    n.channel = channel;
    return n;
}

// A world of a few networks; timings of 100 ms, WPS steps of 10 ms and a walk time of 1 s.
inline Scenario SmallWorld() {
    Scenario s;
    s.timings = TimingSpec{100, 100, 100, 100, 100, 10, 100, 1000};
    s.networks = {
        MakeNetwork("Home", "00:00:00:00:00:01", SecurityKind::Wpa2Psk, "sunflower42", 90),
        MakeNetwork("Cafe", "00:00:00:00:00:02", SecurityKind::Open, "", 70, 1),
        MakeNetwork("Wep", "00:00:00:00:00:03", SecurityKind::Wep, "A1B2C3D4E5", 50, 11),
        MakeNetwork("Corp", "00:00:00:00:00:04", SecurityKind::Wpa2Enterprise, "", 40, 36),
        MakeNetwork("Gone", "00:00:00:00:00:05", SecurityKind::Open, "", 0),
        MakeNetwork("Far13", "00:00:00:00:00:06", SecurityKind::Open, "", 30, 13),
    };
    NetworkSpec hidden =
        MakeNetwork("Secret", "00:00:00:00:00:07", SecurityKind::WpaPsk, "nobody-sees", 45, 4);
    hidden.hidden = true;
    s.networks.push_back(hidden);
    return s;
}

inline ConnectPar Par(const std::u16string& ssid, std::uint32_t security, const std::u16string& key = u"") {
    ConnectPar par;
    std::memset(&par, 0, sizeof par);
    CopyText(par.szNetworkName, ssid);
    par.dwSecurity = security;
    par.dwKeyType = RCL_KEY_PASSPHRASE;
    CopyText(par.szKey, key);
    return par;
}

class SimFixture : public ::testing::Test {
protected:
    void SetUp() override { plat::SetClock(&clock); }
    void TearDown() override {
        if (sim) {
            sim->Kernel().RemoveReceiver(&rec);
            sim.reset();
        }
        plat::SetClock(nullptr);
    }

    // Builds the world, registers the receiver, initialises and lets the adapter load.
    void Start(const Scenario& scenario = SmallWorld()) {
        sim = std::make_unique<Simulator>(scenario);
        kernel().AddReceiver(&rec);
        kernel().Initialize();
        Pass(scenario.timings.adapterLoad);
        rec.Take();
    }

    IWirelessKernel& kernel() { return sim->Kernel(); }

    // Lets `ms` of clock time pass in small steps, so chained steps keep their timing.
    void Pass(std::uint64_t ms) {
        sim->WaitIdle();
        for (std::uint64_t done = 0; done < ms;) {
            const std::uint64_t step = std::min<std::uint64_t>(10, ms - done);
            clock.Advance(step);
            done += step;
            sim->WaitIdle();
        }
    }

    plat::ManualClock clock{5000};
    std::unique_ptr<Simulator> sim;
    RecordingReceiver rec;
};

}  // namespace radiocore::test
