/*
 * Runs a listing callback under two flags: one stops a second listing from starting while one
 * runs, and the other skips the single activation that follows a failed listing.
 */
#include "ListOnActivation.h"
#include "shell/shared/DataAccess.h"

namespace kelo {

void ListOnActivation::activate(const std::function<void()>& list)
{
    if (m_listing) return;
    if (m_skipActivation) {
        m_skipActivation = false;
        return;
    }
    m_listing = true;
    const bool listed = Guarded(list);
    m_listing = false;
    if (!listed) m_skipActivation = true;
}

} // namespace kelo
