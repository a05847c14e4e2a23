// GoogleTest's Notification on a Windows manual-reset event; see
// gtest-notification.h.
#include "gtest-notification.h"

#include <cstdlib>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace testing::internal {

Notification::Notification() : event_(CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
    if (event_ == nullptr)
        abort();
}

Notification::~Notification()
{
    CloseHandle(event_);
}

void Notification::Notify()
{
    SetEvent(event_);
}

void Notification::WaitForNotification()
{
    WaitForSingleObject(event_, INFINITE);
}

}   // namespace testing::internal
