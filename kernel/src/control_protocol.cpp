/*
 * Turns one text line into a call on the simulator and the outcome into one reply text.
 * ExecuteControlCommand trims the line, splits off the verb and tries the commands in turn; each
 * test includes the argument count, so a known verb with the wrong arguments falls through to the
 * general error at the end. The service command has its own sub-verbs and is handled by
 * ServiceCommand. Nothing is kept between calls, and the replies carry no line feed, which the
 * socket server adds.
 */
#include "control_protocol.h"

#include <charconv>
#include <functional>
#include <map>
#include <sstream>
#include <vector>

#include "scenario_loader.h"
#include "simulator.h"

namespace radiocore {

namespace {

std::string Reply(const ControlResult& r) {
    return r ? "OK" : "ERR " + r.error;
}

// The result is a view into the caller's text and must not outlive it. Carriage returns and line
// feeds are stripped only at the end, so "status\r" from a client with CRLF line ends still
// becomes "status".
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// Splits at any run of white space and knows no quoting, so an argument cannot contain a blank.
// Blank input gives an empty list.
std::vector<std::string> Words(std::string_view s) {
    std::vector<std::string> out;
    std::istringstream in{std::string(s)};
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

bool ParseInt(const std::string& text, long long& out) {
    // from_chars accepts no leading blank or plus sign and reports overflow through ec. Comparing
    // end with the end of the text rejects trailing characters: "12" passes, "12ms" does not.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

std::string ServiceCommand(Simulator& sim, const std::vector<std::string>& args) {
    SimulatedService& service = sim.Service();
    // A bare "service" means "service query"; that is why the query test accepts zero or one
    // argument.
    const std::string verb = args.empty() ? "query" : args[0];
    if (verb == "query" && args.size() <= 1)
        return "OK " + service.Name() + " " + ServiceStateName(service.State());
    if (verb == "start" && args.size() == 1) {
        std::string error;
        return service.Start(&error) ? "OK" : "ERR " + error;
    }
    if (verb == "stop" && args.size() == 1) {
        service.Stop();
        return "OK";
    }
    if (verb == "set" && (args.size() == 2 || args.size() == 3)) {
        static const std::map<std::string, ServiceStartKind> kinds = {
            {"running", ServiceStartKind::Running},
            {"stopped", ServiceStartKind::Stopped},
            {"starting", ServiceStartKind::Starting},
            {"never", ServiceStartKind::NeverRuns}};
        const auto it = kinds.find(args[1]);
        if (it == kinds.end())
            return "ERR unknown service state \"" + args[1] + "\" (known: running, stopped, starting, never)";
        // The behaviour starts from a fresh spec, so without a third argument the delay is the
        // spec's default and not the one given in an earlier "service set".
        ServiceSpec behaviour;
        behaviour.state = it->second;
        if (args.size() == 3) {
            long long ms = 0;
            // The sign is checked before the cast to an unsigned type, where -1 would turn into an
            // enormous delay.
            if (!ParseInt(args[2], ms) || ms < 0)
                return "ERR the start delay is a number of milliseconds";
            behaviour.startDelayMs = static_cast<std::uint64_t>(ms);
        }
        service.Configure(behaviour);
        return "OK";
    }
    return "ERR usage: service [query|start|stop] | service set running|stopped|starting|never [delay-ms]";
}

}  // namespace

std::string ExecuteControlCommand(Simulator& sim, std::string_view rawLine) {
    const std::string_view line = Trim(rawLine);
    // Only a blank ends the verb; a tab directly after it stays part of the verb, which then
    // matches no command. Without a blank, find gives npos and substr takes the whole line as the
    // verb.
    const std::size_t space = line.find(' ');
    const std::string verb(line.substr(0, space));
    const std::string_view rest =
        space == std::string_view::npos ? std::string_view() : Trim(line.substr(space + 1));
    const std::vector<std::string> args = Words(rest);

    if (verb == "plug" && args.empty())
        return Reply(sim.Plug());
    if (verb == "unplug" && args.empty())
        return Reply(sim.Unplug());
    if (verb == "drop-link" && args.empty())
        return Reply(sim.DropLink());
    if (verb == "status" && args.empty())
        return "OK " + sim.StatusJson();
    if (verb == "wps-button" && args.size() <= 1) {
        if (args.empty() || args[0] == "press")
            return Reply(sim.PressWpsButton());
        if (args[0] == "cancel")
            return Reply(sim.CancelWpsButton());
        return "ERR usage: wps-button [press|cancel]";
    }
    if (verb == "add-network" && !rest.empty()) {
        // The parser gets the untouched rest of the line instead of the split words, because
        // splitting would lose the blanks inside JSON strings such as a network name.
        const NetworkResult parsed = ParseNetwork(rest, "add-network");
        if (!parsed.network)
            return "ERR " + parsed.error.place + ": " + parsed.error.reason;
        return Reply(sim.AddNetwork(*parsed.network));
    }
    // Both commands start with a BSSID and share its parsing. The argument counts in this test are
    // what make args[0], and for "signal" args[1], valid to read below.
    if ((verb == "remove-network" && args.size() == 1) || (verb == "signal" && args.size() == 2)) {
        const auto bssid = ParseMac(args[0]);
        if (!bssid)
            return "ERR \"" + args[0] + "\" is not a BSSID like 00:11:22:33:44:55";
        if (verb == "remove-network")
            return Reply(sim.RemoveNetwork(*bssid));
        long long percent = 0;
        // The range is checked on the long long, before the cast to int could cut a large number
        // down to one that looks valid.
        if (!ParseInt(args[1], percent) || percent < 0 || percent > 100)
            return "ERR a signal is 0 to 100 percent";
        return Reply(sim.SetSignal(*bssid, static_cast<int>(percent)));
    }
    if (verb == "internet" && args.size() == 1 && (args[0] == "on" || args[0] == "off"))
        return Reply(sim.SetInternet(args[0] == "on"));
    if (verb == "service")
        return ServiceCommand(sim, args);
    if (verb.empty())
        return "ERR empty command";
    // The echo is cut to 80 characters, so a very long line does not come back whole in the error.
    return "ERR unknown command or wrong arguments: \"" + std::string(line.substr(0, 80)) +
           "\" (commands: plug, unplug, wps-button, add-network, remove-network, signal, drop-link, "
           "internet, "
           "service, status)";
}

}  // namespace radiocore
