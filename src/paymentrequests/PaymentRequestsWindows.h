#pragma once

namespace kelo {
// Registers the windows of payment requests and scheduling in the window registry.
void registerPaymentRequestsWindows();
}
