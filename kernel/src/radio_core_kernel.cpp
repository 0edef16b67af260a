/*
 * Forwards the calls of the program to the parts that do the work: radio and connection calls to
 * LinkMachine, WPS calls to WpsSessions, receivers to the core's list and registry calls to the
 * Registry functions. Nothing is computed or cached here. Out-pointers that become references are
 * tested for null first. A registry write also passes its key to the profile store, which ties the
 * two otherwise separate paths together.
 */
#include "radio_core_kernel.h"

#include "platform/sys/win_types.h"
#include "registry_access.h"

namespace radiocore {

int RadioCoreKernel::Initialize() {
    return m_link.Initialize();
}

// The list answers with a bool, and the interface wants 0 for success, so true becomes 0 and false
// becomes 1. RemoveReceiver turns its result round in the same way.
int RadioCoreKernel::AddReceiver(INotificationReceiver* receiver) {
    return m_core.receivers.Add(receiver) ? 0 : 1;
}
int RadioCoreKernel::RemoveReceiver(INotificationReceiver* receiver) {
    return m_core.receivers.Remove(receiver) ? 0 : 1;
}

// Both arguments are ignored; the answer depends on the link machine alone.
int RadioCoreKernel::CheckConnectivity(int, int) {
    return m_link.CheckConnectivity();
}
int RadioCoreKernel::ToggleRadio() {
    return m_link.ToggleRadio();
}

// A null `info` gives 1 and the link machine is not asked. Once the pointer is good the call
// always reports 0, as the Fill method's outcome is not looked at.
int RadioCoreKernel::GetAdapterInfo(AdapterInfo* info) {
    if (info == nullptr)
        return 1;
    m_link.FillAdapterInfo(*info);
    return 0;
}
int RadioCoreKernel::GetDeviceInfo(DeviceInfo* info) {
    if (info == nullptr)
        return 1;
    m_link.FillDeviceInfo(*info);
    return 0;
}
int RadioCoreKernel::GetLinkInfo(LinkInfo* info) {
    if (info == nullptr)
        return 1;
    m_link.FillLinkInfo(*info);
    return 0;
}
int RadioCoreKernel::GetIpInfo(IpInfo* info) {
    if (info == nullptr)
        return 1;
    m_link.FillIpInfo(*info);
    return 0;
}
int RadioCoreKernel::GetSiteSurveyList(SiteInfo* list, int* count) {
    return m_link.GetSiteSurveyList(list, count);
}
int RadioCoreKernel::SetRegionDomain(std::uint32_t region) {
    return m_link.SetRegionDomain(region);
}
int RadioCoreKernel::SiteSurvey(int) {
    return m_link.SiteSurvey();
}

// A null `par` gives RCL_FAILED here, not the 1 that the query methods return.
int RadioCoreKernel::ConnectNetwork(const ConnectPar* par) {
    return par ? m_link.ConnectNetwork(*par) : RCL_FAILED;
}
int RadioCoreKernel::Connect(const ConnectPar* par) {
    return par ? m_link.Connect(*par) : RCL_FAILED;
}
int RadioCoreKernel::Disconnect() {
    return m_link.Disconnect();
}
// A null name becomes an empty string, so the link machine needs no null case of its own.
int RadioCoreKernel::Reconnect(const char16_t* name) {
    return m_link.Reconnect(name ? name : u"");
}
int RadioCoreKernel::GetDefaultProfile(ConnectPar* par) {
    if (par == nullptr)
        return 1;
    m_link.FillDefaultProfile(*par);
    return 0;
}

int RadioCoreKernel::BeginWpsSession() {
    return m_wps.BeginSession();
}
int RadioCoreKernel::EndWpsSession() {
    return m_wps.EndSession();
}
int RadioCoreKernel::StartWps(WpsRequest request) {
    return m_wps.Start(request);
}
int RadioCoreKernel::CancelWps() {
    return m_wps.Cancel();
}
std::uint32_t RadioCoreKernel::GetWpsStartTick() {
    return m_wps.StartTick();
}
int RadioCoreKernel::GetWpsApInfo(SiteInfo* ap) {
    return ap ? m_wps.ApInfo(*ap) : 1;
}
int RadioCoreKernel::GetWpsProfile(ConnectPar* par) {
    return par ? m_wps.Profile(*par) : 1;
}
// Both pointers must be set, because each is dereferenced to make a reference; if either is null
// the result is 1 and neither is written.
int RadioCoreKernel::GetWpsErrorInfo(WpsErrorInfo* info, int* count) {
    return info && count ? m_wps.ErrorInfo(*info, *count) : 1;
}
int RadioCoreKernel::GenerateWpsPin(char16_t* buffer, int size) {
    return m_wps.GeneratePin(buffer, size);
}

int RadioCoreKernel::SetRegistryString(const char16_t* key, const char16_t* name, const char16_t* text,
                                       std::uint32_t root, int) {
    // The store takes a std::u16string, which must not be built from a null pointer. The key is
    // noted before the write and whatever its result; a null key goes on to RegistrySetString,
    // which refuses it.
    if (key != nullptr)
        m_profiles.NoteRegistryWrite(key);
    return RegistrySetString(key, name, text, root);
}
int RadioCoreKernel::SetRegistryDword(const char16_t* key, const char16_t* name, std::uint32_t value,
                                      std::uint32_t root, int) {
    if (key != nullptr)
        m_profiles.NoteRegistryWrite(key);
    return RegistrySetDword(key, name, value, root);
}
int RadioCoreKernel::DeleteRegistryKey(const char16_t* key, std::uint32_t root, int) {
    return RegistryDeleteKey(key, root);
}
int RadioCoreKernel::DeleteRegistryValue(const char16_t* key, const char16_t* name, std::uint32_t root, int) {
    return RegistryDeleteValue(key, name, root);
}
// The unused number comes second here and `root` last, while the other registry calls have `root`
// before it.
int RadioCoreKernel::GrantRegistryKeyAccess(const char16_t* key, int, std::uint32_t root) {
    return RegistryGrantAccess(key, root);
}

}  // namespace radiocore
