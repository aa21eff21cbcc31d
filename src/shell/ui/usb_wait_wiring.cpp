/*
 * Gives the USB transport's waits a hook that pumps the window's events and a stop count read from
 * the program's Stop presses.
 */
#include "shell/ui/usb_wait_wiring.h"

#include "platform/libusb_transport.h"
#include "platform/ports.h"
#include "shell/ui/composition_root.h"

namespace burnmark {

void ConnectUsbWaitsToWindow(LibusbTransport& usb, const CompositionRoot& program, Pump& pump) {
    usb.SetWaitHook([&pump] { pump.ProcessEvents(); });
    usb.SetStopCount([&program] { return program.StopPresses(); });
}

}  // namespace burnmark
