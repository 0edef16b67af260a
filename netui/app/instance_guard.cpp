/*
 * Builds the names by which instances of the program find each other, so both sides of a request
 * must take them from MakeInstanceNames; for product "ABC" the close event is "Global\ABC".
 */
#include "netui/app/instance_guard.h"

#include "netui/support/app_globals.h"
#include "platform/sys/named_event.h"
#include "platform/sys/utf16.h"

namespace netui {

InstanceNames MakeInstanceNames(std::u16string_view productName, std::u16string_view programFileName) {
    InstanceNames names;
    names.productMutex = std::u16string(productName) + u"_MUTEX";
    names.programFileMutex = plat::ToLower(programFileName);
    names.waitToShowEvent = u"Global\\KRA4X00_WaitToShow_" + std::u16string(productName);
    names.waitToCloseEvent = u"Global\\" + std::u16string(productName);
    return names;
}

bool SetWaitToCloseEvent() {
    // The empty file name only leaves programFileMutex empty, which is not used here.
    auto opened = plat::NamedEvent::Open(MakeInstanceNames(ProductName(), u"").waitToCloseEvent);
    return opened.code == plat::ERROR_SUCCESS && opened.event.Set();
}

}  // namespace netui
