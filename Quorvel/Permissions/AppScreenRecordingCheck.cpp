#include "Quorvel/Permissions/AppScreenRecordingCheck.hpp"

#include "Platform/X11/X11DesktopProbe.hpp"

namespace quorvel {

ScreenRecordingAccess appScreenRecordingAccess()
{
    static X11DesktopProbe probe;
    return probe.screenRecordingAccess();
}

} // namespace quorvel
