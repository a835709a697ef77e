#pragma once

namespace kelo {
// The screens of payment emission and bank documents, by window name.
void registerPaymentEmissionWindows();
}
